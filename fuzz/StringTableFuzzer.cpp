// String-table blocks, and the UTF-16 to UTF-8 conversion of their texts, from any bytes.
#include "ResourceFormsCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vardel::fuzz::CheckStrings(vardel::fuzz::AsBytes(data, size));
    return 0;
}
