#pragma once
// Process-wide state of TavoLight's windows, indexed by window number 1 to
// 10 (entry 0 unused): the window's recording or view is active, and the
// launcher's folder from the command line.

#include <QString>

namespace tavolight {

constexpr int kMaxChannel = 10;

extern bool g_WindowActive[kMaxChannel + 1];
extern QString g_LaunchFolder;

}  // namespace tavolight
