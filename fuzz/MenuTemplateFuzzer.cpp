// Menu templates from any bytes.
#include "ResourceFormsCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vardel::fuzz::CheckMenu(vardel::fuzz::AsBytes(data, size));
    return 0;
}
