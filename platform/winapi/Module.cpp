// Modules: the executable and the shared objects loaded at run time.
#include "winapi/ModuleRegistry.h"
#include "winapi/WinBase.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Module {
    std::string path;   // the file the module was loaded from
    void* dl = nullptr; // dlopen handle; null for the executable
    int references = 0;
    std::span<const std::byte> resources;
};

struct Registry {
    Module executable;
    std::vector<std::unique_ptr<Module>> loaded;
    std::string exeFolder;
    std::string installedFolder;
};

Registry& Modules() {
    static Registry registry;
    return registry;
}

Module* Find(HMODULE h) {
    auto& r = Modules();
    if (!h || h == reinterpret_cast<HMODULE>(&r.executable))
        return &r.executable;
    for (auto& m : r.loaded)
        if (reinterpret_cast<HMODULE>(m.get()) == h)
            return m.get();
    return nullptr;
}

std::string SelfExecutable() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// Where a module named fileName is looked for. A bare name is searched only in the
// executable's folder and the installed library folder: the current folder is never searched,
// so a file planted where the user happens to stand cannot be loaded as code.
std::vector<std::string> Candidates(const std::string& fileName) {
    if (fileName.find('/') != std::string::npos)
        return {fileName};
    auto& r = Modules();
    std::vector<std::string> out;
    if (!r.exeFolder.empty())
        out.push_back(r.exeFolder + "/" + fileName);
    if (!r.installedFolder.empty())
        out.push_back(r.installedFolder + "/" + fileName);
    return out;
}

} // namespace

void vardel::modules::SetSearchFolders(const char* exeFolder, const char* installedFolder) {
    Modules().exeFolder = exeFolder ? exeFolder : "";
    Modules().installedFolder = installedFolder ? installedFolder : "";
}

const char* vardel::modules::ExecutableFolder() {
    auto& r = Modules();
    if (r.exeFolder.empty()) {
        const auto self = SelfExecutable();
        r.exeFolder = std::filesystem::path(self).parent_path().string();
    }
    return r.exeFolder.c_str();
}

std::span<const std::byte> vardel::modules::ResourcesOf(HMODULE hModule) {
    Module* m = Find(hModule);
    return m ? m->resources : std::span<const std::byte>{};
}

void vardel::modules::SetExecutableResources(std::span<const std::byte> data) {
    Modules().executable.resources = data;
}

HMODULE vardel::modules::ExecutableModule() {
    return reinterpret_cast<HMODULE>(&Modules().executable);
}

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    vardel::modules::ExecutableFolder(); // make sure the search folders are known
    for (const auto& candidate : Candidates(fileName)) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(candidate, ec))
            continue;
        const auto canonical = std::filesystem::weakly_canonical(candidate, ec).string();
        auto& r = Modules();
        for (auto& m : r.loaded) {
            if (m->path == canonical) {
                ++m->references;
                return reinterpret_cast<HMODULE>(m.get());
            }
        }
        void* dl = dlopen(canonical.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!dl) {
            SetLastError(ERROR_BAD_EXE_FORMAT);
            return nullptr;
        }
        auto module = std::make_unique<Module>();
        module->path = canonical;
        module->dl = dl;
        module->references = 1;
        auto handle = reinterpret_cast<HMODULE>(module.get());
        r.loaded.push_back(std::move(module));
        if (auto entry = reinterpret_cast<VardelModuleEntry>(dlsym(dl, VARDEL_MODULE_ENTRY_NAME))) {
            if (!entry(handle, DLL_PROCESS_ATTACH, nullptr)) {
                r.loaded.pop_back();
                dlclose(dl);
                SetLastError(ERROR_DLL_INIT_FAILED);
                return nullptr;
            }
        }
        return handle;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE hModule) {
    auto& r = Modules();
    auto it = std::find_if(r.loaded.begin(), r.loaded.end(), [&](const auto& m) {
        return reinterpret_cast<HMODULE>(m.get()) == hModule;
    });
    if (it == r.loaded.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--(*it)->references > 0)
        return TRUE;
    auto module = std::move(*it);
    r.loaded.erase(it);
    if (auto entry =
            reinterpret_cast<VardelModuleEntry>(dlsym(module->dl, VARDEL_MODULE_ENTRY_NAME)))
        entry(hModule, DLL_PROCESS_DETACH, nullptr);
    dlclose(module->dl);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR procName) {
    Module* m = Find(hModule);
    if (!m || !procName)
        return nullptr;
    void* sym = dlsym(m->dl ? m->dl : RTLD_DEFAULT, procName);
    if (!sym)
        SetLastError(ERROR_PROC_NOT_FOUND);
    return reinterpret_cast<FARPROC>(sym);
}

HMODULE GetModuleHandleA(LPCSTR moduleName) {
    if (!moduleName)
        return vardel::modules::ExecutableModule();
    for (auto& m : Modules().loaded)
        if (std::filesystem::path(m->path).filename() == moduleName)
            return reinterpret_cast<HMODULE>(m.get());
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR fileName, DWORD size) {
    Module* m = Find(hModule);
    if (!m || !fileName || size == 0)
        return 0;
    const std::string path = m == &Modules().executable ? SelfExecutable() : m->path;
    const auto n = std::min<std::size_t>(path.size(), size - 1);
    std::memcpy(fileName, path.data(), n);
    fileName[n] = '\0';
    if (n < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(n);
}

namespace {
std::string& CommandLine() {
    static std::string line;
    return line;
}
WORD& ShowCommand() {
    static WORD show = 10; // SW_SHOWDEFAULT
    return show;
}
} // namespace

namespace vardel::modules {
void SetCommandLine(const std::string& line, WORD showCommand) {
    CommandLine() = line;
    ShowCommand() = showCommand;
}
} // namespace vardel::modules

LPSTR GetCommandLineA() {
    return CommandLine().data();
}

void GetStartupInfoA(STARTUPINFOA* info) {
    if (!info)
        return;
    info->dwFlags = STARTF_USESHOWWINDOW;
    info->wShowWindow = ShowCommand();
}

DWORD GetTickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<DWORD>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}
