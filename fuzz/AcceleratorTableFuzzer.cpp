// Accelerator tables from any bytes.
#include "ResourceFormsCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vardel::fuzz::CheckAccelerators(vardel::fuzz::AsBytes(data, size));
    return 0;
}
