// The module's attach entry: loading "SciLexer.dll" registers the window class "Scintilla",
// unloading unregisters it. Everything else goes through the class's window procedure.
#include "include/EditComponent.h"
#include "module/ComponentWindow.h"
#include "winapi/WinBase.h"

extern "C" __attribute__((visibility("default"))) BOOL VardelModuleMain(HINSTANCE hModule,
                                                                        DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        WNDCLASSA wc;
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
        wc.lpfnWndProc = vardel::component::ComponentWindow::WindowProc;
        wc.hInstance = hModule;
        wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
        wc.lpszClassName = SCINTILLA_CLASS;
        return RegisterClassA(&wc) != 0;
    }
    if (reason == DLL_PROCESS_DETACH)
        UnregisterClassA(SCINTILLA_CLASS, hModule);
    return TRUE;
}
