#include "app/MachineProfiles.h"

#include "res/resource.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

using namespace vardel::machine;

namespace {

constexpr UINT kBuiltinNames[kBuiltinMachines] = {
    IDS_MACHINE_FANUC_MILL,      IDS_MACHINE_FANUC_LATHE,    IDS_MACHINE_HAAS_MILL,
    IDS_MACHINE_LINUXCNC_MILL,   IDS_MACHINE_LINUXCNC_LATHE, IDS_MACHINE_GRBL_ROUTER,
    IDS_MACHINE_HEIDENHAIN_MILL, IDS_MACHINE_SINUMERIK_MILL,
};

constexpr UINT kFaultTexts[] = {
    IDS_PROFILE_TOO_LARGE,       IDS_PROFILE_NOT_UTF8,      IDS_PROFILE_NO_VERSION,
    IDS_PROFILE_UNKNOWN_VERSION, IDS_PROFILE_NOT_KEY_VALUE, IDS_PROFILE_UNKNOWN_KEY,
    IDS_PROFILE_DUPLICATE_KEY,   IDS_PROFILE_BAD_NUMBER,    IDS_PROFILE_BAD_WORD,
    IDS_PROFILE_OUT_OF_RANGE,    IDS_PROFILE_NOT_ASCENDING, IDS_PROFILE_CONTROL_CHARACTER,
};
static_assert(std::size(kFaultTexts) ==
              static_cast<std::size_t>(ProfileFault::ControlCharacter) + 1);

// A user's profile file, read whole when it is no larger than a profile may be.
bool ReadProfile(const std::filesystem::path& path, MachineProfile& out) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > ProfileFile::kMaxBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return in.good() || in.eof() ? !ProfileFile::Read(text, out) : false;
}

} // namespace

void CMachineProfiles::Load() {
    m_vecProfiles.clear();
    m_vecEdited.clear();
    for (std::size_t i = 0; i < kBuiltinMachines; ++i) {
        MachineProfile p = BuiltinProfiles::Get(static_cast<BuiltinMachine>(i));
        CString strName;
        strName.LoadString(kBuiltinNames[i]);
        p.name = strName.str();
        m_vecProfiles.push_back(std::move(p));
        m_vecEdited.push_back(false);
    }
    const std::string folder = GetUserFolder();
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == kExtension && it->is_regular_file(ec))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        if (m_vecProfiles.size() >= kBuiltinMachines + kMaxUserProfiles)
            break;
        MachineProfile p;
        if (!ReadProfile(file, p))
            continue;
        if (p.name.empty())
            p.name = file.stem().string();
        m_vecProfiles.push_back(std::move(p));
        m_vecEdited.push_back(false);
    }
}

std::size_t CMachineProfiles::AddEdited(const MachineProfile& profile, std::size_t nIndex) {
    if (nIndex < m_vecProfiles.size() && m_vecEdited[nIndex]) {
        m_vecProfiles[nIndex] = profile;
        return nIndex;
    }
    m_vecProfiles.push_back(profile);
    m_vecEdited.push_back(true);
    return m_vecProfiles.size() - 1;
}

std::string CMachineProfiles::GetUserFolder() {
    // The desktop's rule: $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && home[0]) {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    return base + "/vardel/profiles";
}

CString CMachineProfiles::DescribeError(const ProfileError& error) {
    CString strFormat, strReason, strText;
    strReason.LoadString(kFaultTexts[static_cast<std::size_t>(error.fault)]);
    if (error.line == 0)
        return strReason;
    strFormat.LoadString(IDS_PROFILE_ERROR_AT_LINE);
    strText.Format(strFormat, static_cast<unsigned>(error.line), strReason.GetString());
    return strText;
}
