#include "WindowTables.h"

namespace tavoservice {

// Zero-initialised, so every window starts inactive with no chosen file name.
bool g_WindowActive[kMaxWindowNumber + 1] = {};
bool g_FileNameChosen[kMaxWindowNumber + 1] = {};

}  // namespace tavoservice
