// A stand-in for the editing component, for tests: a module that registers the "Scintilla"
// window class, keeps a byte document, answers the messages the editor control sends, reports
// insertions and deletions to its parent as the real component does, and records every
// message it receives. Tests reach the record through the exported functions below.
#pragma once

#include "winapi/WinUser.h"

#include <cstddef>

struct RecordedMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

extern "C" {
using StandinMessagesFn = const RecordedMessage* (*)(std::size_t* count);
using StandinResetFn = void (*)();
using StandinTextFn = const char* (*)(std::size_t* length);
}
