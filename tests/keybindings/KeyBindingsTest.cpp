// The editor window's key table, read as data: one command per key and modifiers, the keys the
// README promises, and letters left to typing.
#include "view/KeyBindings.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>

namespace {

using vardel::view::FindKeyCommand;
using vardel::view::Held;
using vardel::view::KeyBinding;
using vardel::view::KeyCommand;
using vardel::view::kKeyBindings;

bool Overlap(Held a, Held b) {
    return a == Held::Either || b == Held::Either || a == b;
}

TEST(KeyBindingsTest, NoKeyAndModifiersAreBoundTwice) {
    for (std::size_t i = 0; i < std::size(kKeyBindings); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const KeyBinding& a = kKeyBindings[i];
            const KeyBinding& b = kKeyBindings[j];
            EXPECT_FALSE(a.key == b.key && Overlap(a.ctrl, b.ctrl) && Overlap(a.shift, b.shift))
                << "bindings " << j << " and " << i << " both take key " << a.key;
        }
}

TEST(KeyBindingsTest, EditKeysMapWhereTheReadmeSays) {
    struct Case {
        int key;
        bool ctrl;
        bool shift;
        KeyCommand command;
    };
    const Case cases[] = {
        {'X', true, false, KeyCommand::Cut},
        {'C', true, false, KeyCommand::Copy},
        {'V', true, false, KeyCommand::Paste},
        {'Z', true, false, KeyCommand::Undo},
        {'Y', true, false, KeyCommand::Redo},
        {'Z', true, true, KeyCommand::Redo},
        {VK_OEM_PLUS, true, false, KeyCommand::ZoomIn},
        {VK_ADD, true, false, KeyCommand::ZoomIn},
        {VK_OEM_MINUS, true, false, KeyCommand::ZoomOut},
        {VK_SUBTRACT, true, false, KeyCommand::ZoomOut},
        {'0', true, false, KeyCommand::ZoomReset},
        {VK_LEFT, false, true, KeyCommand::CharLeft},
        {VK_RIGHT, false, true, KeyCommand::CharRight},
        {VK_LEFT, true, true, KeyCommand::WordLeft},
        {VK_HOME, true, false, KeyCommand::DocumentStart},
        {VK_END, true, true, KeyCommand::DocumentEnd},
        {VK_UP, false, true, KeyCommand::RowUp},
        {VK_BACK, false, false, KeyCommand::DeleteBack},
        {VK_DELETE, false, false, KeyCommand::DeleteForward},
        {VK_RETURN, false, false, KeyCommand::NewLine},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindKeyCommand(c.key, c.ctrl, c.shift), c.command)
            << "key " << c.key << (c.ctrl ? " with Ctrl" : "") << (c.shift ? " with Shift" : "");
}

TEST(KeyBindingsTest, LettersWithoutCtrlAndUnboundKeysAreLeftAlone) {
    for (int key : {'A', 'C', 'V', 'X', 'Y', 'Z', '0'})
        for (bool shift : {false, true})
            EXPECT_FALSE(FindKeyCommand(key, false, shift).has_value()) << "key " << key;
    EXPECT_FALSE(FindKeyCommand('B', true, false).has_value());
    EXPECT_FALSE(FindKeyCommand(VK_F1, false, false).has_value());
}

} // namespace
