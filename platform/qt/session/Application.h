// Internal to the platform: the process's one connection to the desktop (QApplication).
// Made on first use of a window service, or by the entry point. Qt always gets the same fixed
// argument list: the program reads no arguments, so none of Qt's own options (-reverse,
// -qwindowtitle, -style...) may reach the desktop either.
#pragma once

#include "winapi/WinUser.h"

#include <memory>

class QApplication;

namespace vardel::qt {

class ApplicationSession {
public:
    static ApplicationSession& Create();
    // Ends the session: deletes what windows left behind, then the desktop connection.
    static void Shutdown();
    ~ApplicationSession();

private:
    ApplicationSession();
    std::unique_ptr<QApplication> m_app;
};

// Creates the desktop connection if the process has none yet.
void EnsureApplication();
// Runs a message loop until PostQuitMessage; returns its exit code.
int RunMessageLoop();

} // namespace vardel::qt
