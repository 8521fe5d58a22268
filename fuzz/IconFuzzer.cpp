// Icon groups and icon images from any bytes: the same bytes are tried as both.
#include "ResourceFormsCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = vardel::fuzz::AsBytes(data, size);
    vardel::fuzz::CheckIconGroup(bytes);
    vardel::fuzz::CheckIconImage(bytes);
    return 0;
}
