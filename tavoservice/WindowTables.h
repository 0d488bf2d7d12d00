#pragma once
// Process-wide truth tables of the data windows, indexed by window number
// 1 to 10 (entry 0 unused): a recording or view is active in window n, and
// the save dialog has supplied window n's recording file name.

namespace tavoservice {

constexpr int kMaxWindowNumber = 10;

extern bool g_WindowActive[kMaxWindowNumber + 1];
extern bool g_FileNameChosen[kMaxWindowNumber + 1];

}  // namespace tavoservice
