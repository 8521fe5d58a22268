// Dialog box templates, both forms, from any bytes.
#include "ResourceFormsCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vardel::fuzz::CheckDialog(vardel::fuzz::AsBytes(data, size));
    return 0;
}
