// The testing API's modifier keys as Qt's keyboard modifiers (for the test drivers only).
#pragma once

#include "testing/Desktop.h"

#include <Qt>

namespace vardel::testing {

inline Qt::KeyboardModifiers ToQtModifiers(Modifiers m) {
    Qt::KeyboardModifiers out;
    const auto bits = static_cast<unsigned>(m);
    if (bits & static_cast<unsigned>(Modifiers::Shift))
        out |= Qt::ShiftModifier;
    if (bits & static_cast<unsigned>(Modifiers::Control))
        out |= Qt::ControlModifier;
    if (bits & static_cast<unsigned>(Modifiers::Alt))
        out |= Qt::AltModifier;
    return out;
}

} // namespace vardel::testing
