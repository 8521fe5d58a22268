// The editor window's keys: which key, with which modifiers held, runs which command. The table
// is the one place a key is bound; InputHandler looks each key up in it and runs the command.
// A caret move with Shift held extends the selection.
#pragma once

#include "winapi/WinMessages.h"

#include <optional>

namespace vardel::view {

enum class KeyCommand : unsigned char {
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    ZoomIn,
    ZoomOut,
    ZoomReset,
    CharLeft,  // collapses a selection to its start when Shift is up
    CharRight, // collapses a selection to its end when Shift is up
    WordLeft,
    WordRight,
    RowUp, // by the rows on the screen, keeping the caret's column
    RowDown,
    ScrollUp, // one row, the caret staying where it is
    ScrollDown,
    PageUp, // scrolls a screen less one row and moves the caret as far
    PageDown,
    Home, // the row's start, then the line's (with word wrap); the line's start without
    End,
    DocumentStart,
    DocumentEnd,
    DeleteBack,
    DeleteForward,
    NewLine,
    Tab,
    Cancel,  // ends a drag selection
    Nothing, // the key is taken and does nothing (Insert: no overwrite mode)
};

// Whether a binding wants a modifier held, not held, or either.
enum class Held : unsigned char { No, Yes, Either };

struct KeyBinding {
    int key; // virtual-key code
    Held ctrl;
    Held shift;
    KeyCommand command;
};

// clang-format off
inline constexpr KeyBinding kKeyBindings[] = {
    {'Z',           Held::Yes,    Held::No,     KeyCommand::Undo},
    {'Z',           Held::Yes,    Held::Yes,    KeyCommand::Redo},
    {'Y',           Held::Yes,    Held::Either, KeyCommand::Redo},
    {'X',           Held::Yes,    Held::Either, KeyCommand::Cut},
    {'C',           Held::Yes,    Held::Either, KeyCommand::Copy},
    {VK_INSERT,     Held::Yes,    Held::Either, KeyCommand::Copy},
    {'V',           Held::Yes,    Held::Either, KeyCommand::Paste},
    {'A',           Held::Yes,    Held::Either, KeyCommand::SelectAll},
    {VK_ADD,        Held::Yes,    Held::Either, KeyCommand::ZoomIn},
    {VK_OEM_PLUS,   Held::Yes,    Held::Either, KeyCommand::ZoomIn},
    {VK_SUBTRACT,   Held::Yes,    Held::Either, KeyCommand::ZoomOut},
    {VK_OEM_MINUS,  Held::Yes,    Held::Either, KeyCommand::ZoomOut},
    {'0',           Held::Yes,    Held::Either, KeyCommand::ZoomReset},
    {VK_NUMPAD0,    Held::Yes,    Held::Either, KeyCommand::ZoomReset},
    {VK_LEFT,       Held::No,     Held::Either, KeyCommand::CharLeft},
    {VK_LEFT,       Held::Yes,    Held::Either, KeyCommand::WordLeft},
    {VK_RIGHT,      Held::No,     Held::Either, KeyCommand::CharRight},
    {VK_RIGHT,      Held::Yes,    Held::Either, KeyCommand::WordRight},
    {VK_UP,         Held::No,     Held::Either, KeyCommand::RowUp},
    {VK_UP,         Held::Yes,    Held::Either, KeyCommand::ScrollUp},
    {VK_DOWN,       Held::No,     Held::Either, KeyCommand::RowDown},
    {VK_DOWN,       Held::Yes,    Held::Either, KeyCommand::ScrollDown},
    {VK_PRIOR,      Held::Either, Held::Either, KeyCommand::PageUp},
    {VK_NEXT,       Held::Either, Held::Either, KeyCommand::PageDown},
    {VK_HOME,       Held::No,     Held::Either, KeyCommand::Home},
    {VK_HOME,       Held::Yes,    Held::Either, KeyCommand::DocumentStart},
    {VK_END,        Held::No,     Held::Either, KeyCommand::End},
    {VK_END,        Held::Yes,    Held::Either, KeyCommand::DocumentEnd},
    {VK_BACK,       Held::Either, Held::Either, KeyCommand::DeleteBack},
    {VK_DELETE,     Held::Either, Held::No,     KeyCommand::DeleteForward},
    {VK_DELETE,     Held::Either, Held::Yes,    KeyCommand::Cut},
    {VK_INSERT,     Held::No,     Held::Yes,    KeyCommand::Paste},
    {VK_INSERT,     Held::No,     Held::No,     KeyCommand::Nothing},
    {VK_RETURN,     Held::Either, Held::Either, KeyCommand::NewLine},
    {VK_TAB,        Held::Either, Held::Either, KeyCommand::Tab},
    {VK_ESCAPE,     Held::Either, Held::Either, KeyCommand::Cancel},
};
// clang-format on

constexpr bool Matches(Held wanted, bool down) {
    return wanted == Held::Either || (wanted == Held::Yes) == down;
}

// The command bound to the key with these modifiers held; none for a key the editor leaves to
// its parent. At most one binding matches (the tests hold this).
constexpr std::optional<KeyCommand> FindKeyCommand(int key, bool ctrl, bool shift) {
    for (const KeyBinding& b : kKeyBindings)
        if (b.key == key && Matches(b.ctrl, ctrl) && Matches(b.shift, shift))
            return b.command;
    return std::nullopt;
}

} // namespace vardel::view
