// Common controls: only the initialisation entry; the platform's controls need no set-up.
#pragma once

void InitCommonControls();
