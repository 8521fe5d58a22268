#include "standin/RecordingComponent.h"

#include "component/include/EditComponent.h"
#include "winapi/WinBase.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<RecordedMessage> g_messages;
std::string g_document;
bool g_readOnly = false;
bool g_undoCollection = true;
int g_undoSteps = 0;
bool g_savePoint = true;
LPARAM g_caret = 0;
LPARAM g_anchor = 0;
int g_zoomPixels = 0; // added to every measured width, as a zoom would
int g_margin[5] = {16, 4, 0, 0, 0};
int g_refusal = 0; // 1: read-only for good (SCI_SETREADONLY ignored); 2: no memory for a text

void Notify(HWND hWnd, UINT code) {
    NMHDR hdr;
    hdr.hwndFrom = hWnd;
    hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hWnd));
    hdr.code = code;
    SendMessageA(GetParent(hWnd), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

LRESULT CALLBACK ComponentProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= 2000 || msg == EM_EMPTYUNDOBUFFER)
        g_messages.push_back({msg, wParam, lParam});
    switch (msg) {
    case SCI_GETLINECOUNT:
        return static_cast<LRESULT>(std::count(g_document.begin(), g_document.end(), '\n') + 1);
    case SCI_GETMARGINWIDTHN:
        return wParam < 5 ? g_margin[wParam] : 0;
    case SCI_SETMARGINWIDTHN:
        if (wParam < 5)
            g_margin[wParam] = static_cast<int>(lParam);
        return 0;
    case SCI_TEXTWIDTH: // 8 pixels a character
        return static_cast<LRESULT>(8 * std::strlen(reinterpret_cast<const char*>(lParam))) +
               g_zoomPixels;
    case SCI_GETREADONLY:
        return g_readOnly;
    case SCI_SETREADONLY:
        if (g_refusal != 1)
            g_readOnly = wParam != 0;
        return 0;
    case SCI_SETUNDOCOLLECTION:
        g_undoCollection = wParam != 0;
        return 0;
    case SCI_EMPTYUNDOBUFFER:
    case EM_EMPTYUNDOBUFFER:
        g_undoSteps = 0;
        return 0;
    case SCI_CLEARALL:
        if (g_readOnly)
            return 0;
        if (!g_document.empty()) {
            g_document.clear();
            g_savePoint = false;
            Notify(hWnd, SCN_MODIFIED);
        }
        g_caret = 0;
        return 0;
    case SCI_ADDTEXT:
        if (g_readOnly || (g_refusal == 2 && wParam > 0))
            return SC_REFUSED;
        g_document.insert(static_cast<std::size_t>(g_caret), reinterpret_cast<const char*>(lParam),
                          wParam);
        g_caret += static_cast<LPARAM>(wParam);
        if (g_undoCollection)
            ++g_undoSteps;
        g_savePoint = false;
        if (wParam)
            Notify(hWnd, SCN_MODIFIED);
        return 0;
    case SCI_SETSAVEPOINT:
        g_savePoint = true;
        return 0;
    case SCI_GOTOPOS:
        g_caret = static_cast<LPARAM>(wParam);
        return 0;
    case SCI_GETCURRENTPOS:
        return g_caret;
    case SCI_LINEFROMPOSITION: {
        const auto pos =
            std::clamp<LPARAM>(static_cast<int>(wParam), 0, static_cast<LPARAM>(g_document.size()));
        return std::count(g_document.begin(), g_document.begin() + pos, '\n');
    }
    case SCI_POSITIONFROMLINE: { // the length for the line after the last, -1 beyond
        const int line = static_cast<int>(wParam);
        if (line < 0)
            return -1;
        std::size_t start = 0;
        for (int i = 0; i < line; ++i) {
            const std::size_t lf = g_document.find('\n', start);
            if (lf == std::string::npos)
                return i + 1 == line ? static_cast<LRESULT>(g_document.size()) : -1;
            start = lf + 1;
        }
        return static_cast<LRESULT>(start);
    }
    case SCI_SETSEL:
        g_anchor = static_cast<LPARAM>(static_cast<int>(wParam));
        g_caret = lParam < 0 ? static_cast<LPARAM>(g_document.size()) : lParam;
        return 0;
    case SCI_GETLENGTH:
        return static_cast<LRESULT>(g_document.size());
    case SCI_GETTEXT: {
        auto* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0)
            return 0;
        const std::size_t n = std::min<std::size_t>(g_document.size(), wParam - 1);
        std::memcpy(out, g_document.data(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETDLGCODE: // an editor takes every key, Enter and Esc included
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
            return ComponentProc(hWnd, WM_VARDEL_TEXTINPUT, 1, reinterpret_cast<LPARAM>("\n"));
        return 0;
    case WM_VARDEL_TEXTINPUT: // typing: insert at the caret
        g_document.insert(static_cast<std::size_t>(g_caret), reinterpret_cast<const char*>(lParam),
                          wParam);
        g_caret += static_cast<LPARAM>(wParam);
        g_savePoint = false;
        Notify(hWnd, SCN_MODIFIED);
        return 0;
    default:
        return DefWindowProcA(hWnd, msg, wParam, lParam);
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) BOOL VardelModuleMain(HINSTANCE hModule, DWORD reason,
                                                             LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        WNDCLASSA wc;
        wc.lpfnWndProc = ComponentProc;
        wc.hInstance = hModule;
        wc.lpszClassName = "Scintilla";
        wc.style = CS_GLOBALCLASS;
        return RegisterClassA(&wc) != 0;
    }
    UnregisterClassA("Scintilla", hModule);
    return TRUE;
}

__attribute__((visibility("default"))) const RecordedMessage* StandinMessages(std::size_t* count) {
    *count = g_messages.size();
    return g_messages.data();
}

__attribute__((visibility("default"))) void StandinReset() {
    g_messages.clear();
}

__attribute__((visibility("default"))) const char* StandinText(std::size_t* length) {
    *length = g_document.size();
    return g_document.data();
}

__attribute__((visibility("default"))) void StandinSetState(int readOnly, int zoomPixels) {
    g_readOnly = readOnly != 0;
    g_zoomPixels = zoomPixels;
}

__attribute__((visibility("default"))) void StandinSetRefusal(int refusal) {
    g_refusal = refusal;
}

__attribute__((visibility("default"))) int StandinUndoSteps() {
    return g_undoSteps;
}
__attribute__((visibility("default"))) int StandinAtSavePoint() {
    return g_savePoint;
}
__attribute__((visibility("default"))) LPARAM StandinCaret() {
    return g_caret;
}
__attribute__((visibility("default"))) LPARAM StandinAnchor() {
    return g_anchor;
}

} // extern "C"
