// Version resources (the tree of blocks under VS_VERSION_INFO) from any bytes.
#include "ResourceFormsCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vardel::fuzz::CheckVersion(vardel::fuzz::AsBytes(data, size));
    return 0;
}
