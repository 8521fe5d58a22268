#include "main/ProgramEntry.h"

#include "afx/CWinApp.h"
#include "qt/session/Application.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/WinBase.h"

#include <filesystem>
#include <string>

int vardel::RunProgram(int argc, char** argv, std::span<const std::byte> executableResources) {
    vardel::modules::SetExecutableResources(executableResources);
    const std::filesystem::path exeFolder = vardel::modules::ExecutableFolder();
    const std::string installed = (exeFolder.parent_path() / "lib" / "vardel").string();
    vardel::modules::SetSearchFolders(exeFolder.c_str(), installed.c_str());
    std::string commandLine;
    for (int i = 0; i < argc; ++i) {
        if (i)
            commandLine += ' ';
        commandLine += argv[i];
    }
    vardel::modules::SetCommandLine(commandLine, SW_SHOWDEFAULT);
    // The arguments are recorded as the command line and go nowhere else.
    vardel::qt::ApplicationSession::Create();
    // The program's arguments start after the executable's name.
    const auto firstArg = commandLine.find(' ');
    std::string args =
        firstArg == std::string::npos ? std::string() : commandLine.substr(firstArg + 1);
    const int result =
        AfxWinMain(::GetModuleHandleA(nullptr), nullptr, args.data(), SW_SHOWDEFAULT);
    vardel::qt::ApplicationSession::Shutdown();
    return result;
}
