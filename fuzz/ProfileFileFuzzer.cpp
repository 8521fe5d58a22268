// libFuzzer target for the machine profile file: any bytes are read or refused, never a crash;
// a profile read is written and read again equal, and written again the same.
#include "check/Verify.h"
#include "machine/ProfileFile.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace vardel::machine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MachineProfile profile;
    profile.name = "before";
    if (const auto error = ProfileFile::Read(text, profile)) {
        VARDEL_VERIFY(profile.name == "before");
        VARDEL_VERIFY(error->line <= size + 1);
        return 0;
    }
    const std::string written = ProfileFile::Write(profile);
    MachineProfile back;
    const auto again = ProfileFile::Read(written, back);
    VARDEL_VERIFY_MSG(!again, "its own file refused at line %u", again ? again->line : 0u);
    VARDEL_VERIFY(back == profile);
    VARDEL_VERIFY(ProfileFile::Write(back) == written);
    return 0;
}
