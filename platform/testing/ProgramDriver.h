// Drives a program built on the platform from its own tests, in-process, under Qt's offscreen
// platform. The program (AfxWinMain and its modal loops) runs on the calling thread, which must
// be the process's main thread; the test script runs on a second thread and reaches the
// program only through the calls below, each of which does its work on the program's thread
// with real Qt events.
#pragma once

#include "main/ProgramEntry.h"
#include "testing/Desktop.h"
#include "winapi/WinUser.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vardel::testing {

struct MessageBoxSeen {
    HWND hWnd = nullptr;
    std::string caption;
    std::string text;
    UINT type = 0; // MB_* bits: icon and buttons
    HWND owner = nullptr;
};

struct FileDialogSeen {
    bool open = false; // a dialog is showing
    bool save = false; // it is a Save As dialog
    std::string title;
    HWND owner = nullptr;
    bool resizable = true;
    std::vector<std::string> filters; // the file-type list
    std::string directory;            // the folder it shows
    // The dialog's own words: labels, buttons and their tips, file types, column names, the
    // size, type and date of each entry listed, its menu's items, the places beside the list
    // that are no folders of the user's. File and folder names are not among them.
    std::vector<std::string> texts;
};

struct MenuItemSeen {
    std::string text;     // before the tab ("" for a separator)
    std::string shortcut; // after it
    bool enabled = true;
    bool checked = false;
};

class ProgramDriver {
public:
    using Script = std::function<void(ProgramDriver&)>;
    static constexpr std::chrono::milliseconds kTimeout{15000};

    // Runs the linked program's AfxWinMain with `script` beside it; returns AfxWinMain's
    // result once both have finished. A script that ends with the program still running (an
    // ASSERT failed before its CloseAll) has its windows closed for it after kTimeout, so that
    // the run ends. A script that ends while the program
    // asks whether to save changes (a Yes/No/Cancel box) gets No answered for it, so that a
    // script that closes a modified document need not know of the question.
    static int Run(const Script& script) { return RunWith(script, vardel::ExecutableResources()); }
    static int RunWith(const Script& script, std::span<const std::byte> executableResources);

    // Runs fn on the program's thread and waits for it. fn must not open a modal loop.
    void OnGui(const std::function<void()>& fn);
    template <class T> T Query(const std::function<T()>& fn) {
        T value{};
        OnGui([&] { value = fn(); });
        return value;
    }
    // Queues fn on the program's thread and waits until it has started a modal loop or ended.
    void Post(const std::function<void()>& fn);
    // Waits until every event queued so far has been handled.
    void Settle();

    // The top-level window with this caption once it is visible (null on time-out).
    HWND WaitForWindow(const std::string& caption, std::chrono::milliseconds timeout = kTimeout);
    // The newest open message box, once there is one (hWnd null on time-out).
    MessageBoxSeen WaitForMessageBox(std::chrono::milliseconds timeout = kTimeout);
    std::vector<MessageBoxSeen> OpenMessageBoxes();
    // Presses a button of the newest message box (IDOK...).
    void AnswerMessageBox(int id);

    // Real key events to the window that has the keyboard focus in hWnd's top-level window.
    void PressKey(HWND hWnd, int virtualKey, Modifiers modifiers = Modifiers::None);
    void TypeText(HWND hWnd, const std::string& utf8);
    void Click(HWND hWnd, int x, int y);
    // Pointer input at points of hWnd's client area, through the window system's path: the
    // widget under the pointer (or the one holding the capture) gets it, then its parents.
    // The pointer moves there (`held` buttons down during the move).
    void MouseMove(HWND hWnd, POINT at, std::vector<Button> held = {});
    // The left button pressed at `from`, moved in `steps` to `to`, released there.
    void Drag(HWND hWnd, POINT from, POINT to, int steps = 4);
    // A turn of the wheel over the point: `delta` in eighths of a degree (120 a notch, positive
    // away from the user).
    void Wheel(HWND hWnd, POINT at, int delta, Modifiers modifiers = Modifiers::None);
    // Puts text on the desktop's clipboard, for a paste.
    void SetClipboardText(const std::string& utf8);
    // The items of a pop-up of the window's menu bar as the user sees them when it opens (the
    // program updates them first).
    std::vector<MenuItemSeen> MenuItems(HWND hWnd, const std::string& popup);
    // Chooses a command of the window's menu bar by the texts on the way ("文件(&F)", "打开(&O)").
    void ChooseMenuItem(HWND hWnd, const std::vector<std::string>& path);
    // Opens the system menu with a click on its button and chooses the item with this text.
    void ChooseSystemMenuItem(HWND hWnd, const std::string& text);
    // The texts of the system menu as the user sees it when it opens ("" for a separator).
    std::vector<std::string> SystemMenuTexts(HWND hWnd);
    // The texts of the pop-up menu that is open now ("" for a separator); empty when none is.
    std::vector<std::string> OpenMenuTexts();
    // The Open dialog once one is showing (open false on time-out).
    FileDialogSeen WaitForFileDialog(std::chrono::milliseconds timeout = kTimeout);
    // Types a name (a full path, or a name relative to the dialog's folder) and confirms it.
    void AnswerFileDialog(const std::string& name);
    void CancelFileDialog();
    // Drops local files on the window at a point of its client area, with real Qt drag and
    // drop events delivered to the widget that accepts drops there.
    void DropFiles(HWND hWnd, const std::vector<std::string>& paths, POINT at = {20, 20});
    // Another program's window takes the activation from the window's top-level window, then
    // closes and the desktop activates the window again (real activation events both ways).
    // Returns once the activation is handled, or when the window opened a modal loop for it.
    void SwitchAwayAndBack(HWND hWnd);
    // The desktop's close button of the window (a real close event).
    void CloseWindow(HWND hWnd);
    // Closes every open top-level window, newest first, answering message boxes with OK (a
    // question about unsaved changes with No).
    void CloseAll();
    Image Capture(HWND hWnd);
    // Whether the desktop lets the user resize the top-level window.
    bool IsResizable(HWND hWnd);
    // Where icons were drawn on hWnd (DrawIcon calls), oldest first.
    std::vector<POINT> DrawnIcons(HWND hWnd);

private:
    ProgramDriver() = default;
};

} // namespace vardel::testing
