// Internal to the platform: the Open dialogs that are showing, newest last.
#pragma once

#include <vector>

class QFileDialog;

namespace vardel::qt {
std::vector<QFileDialog*>& OpenFileDialogs();
} // namespace vardel::qt
