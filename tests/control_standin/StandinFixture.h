// Tests of the editor control in component mode, against the recording stand-in that the
// control loads as its component from the test's own folder.
#pragma once

#include "editctrl/CodeEditCtrl.h"
#include "component/include/EditComponent.h"
#include "standin/RecordingComponent.h"
#include "support/HostWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct Sent {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    friend bool operator==(const Sent&, const Sent&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Sent& s) {
    return os << "{" << s.msg << ", " << s.wParam << ", " << s.lParam << "}";
}

class Standin {
public:
    // The stand-in as loaded by a control; looked up on each use, since it comes and goes with
    // the controls that hold it.
    explicit operator bool() const { return Module() != nullptr; }

    std::vector<Sent> Messages() const {
        std::size_t n = 0;
        const RecordedMessage* m = Fn<StandinMessagesFn>("StandinMessages")(&n);
        std::vector<Sent> out;
        for (std::size_t i = 0; i < n; ++i)
            out.push_back({m[i].msg, m[i].wParam, m[i].lParam});
        return out;
    }
    std::vector<UINT> Numbers() const {
        std::vector<UINT> out;
        for (const auto& s : Messages())
            out.push_back(s.msg);
        return out;
    }
    void Reset() const { Fn<StandinResetFn>("StandinReset")(); }
    std::string Text() const {
        std::size_t n = 0;
        const char* p = Fn<StandinTextFn>("StandinText")(&n);
        return std::string(p, n);
    }
    void SetState(bool readOnly, int zoomPixels) const {
        Fn<void (*)(int, int)>("StandinSetState")(readOnly, zoomPixels);
    }
    // What the stand-in refuses from now on: 0 nothing; 1 to leave read-only (so every change);
    // 2 the memory for an inserted text (SCI_ADDTEXT answers SC_REFUSED).
    void SetRefusal(int refusal) const { Fn<void (*)(int)>("StandinSetRefusal")(refusal); }
    int UndoSteps() const { return Fn<int (*)()>("StandinUndoSteps")(); }
    bool AtSavePoint() const { return Fn<int (*)()>("StandinAtSavePoint")() != 0; }
    LPARAM Caret() const { return Fn<LPARAM (*)()>("StandinCaret")(); }
    LPARAM Anchor() const { return Fn<LPARAM (*)()>("StandinAnchor")(); }

private:
    static HMODULE Module() { return GetModuleHandleA("SciLexer.dll"); }
    template <class F> F Fn(const char* name) const {
        return reinterpret_cast<F>(GetProcAddress(Module(), name));
    }
};

// A control in a host window of 400 x 300 pixels, with the stand-in as its component. A fixture
// that derives calls SetUp first and stops when it failed.
class ControlOnStandin : public ::testing::Test {
protected:
    void SetUp() override {
        m_host = vardel::test::CreateHostWindow(400, 300);
        ASSERT_NE(m_host, nullptr);
        m_ctrl = std::make_unique<CCodeEditCtrl>();
        ASSERT_NE(m_ctrl->m_hSciLexer, nullptr)
            << "the stand-in component was not found beside the test";
        ASSERT_TRUE(
            m_ctrl->Create(WS_EX_CLIENTEDGE, RECT{0, 0, 400, 300}, CWnd::FromHandle(m_host)));
    }
    void TearDown() override {
        m_ctrl.reset();
        DestroyWindow(m_host);
    }

    HWND m_host = nullptr;
    std::unique_ptr<CCodeEditCtrl> m_ctrl;
    Standin m_standin;
};
