#pragma once
// Process-wide state of TavoLight's windows, indexed by window number 1 to
// 10 (entry 0 unused): the window's recording or view is active, and the
// launcher's folder from the command line; the wait window they share.

#include <QString>

namespace tavo {
class TfrmWait;
}

namespace tavolight {

constexpr int kMaxChannel = 10;
// The program's name in its messages' captions.
constexpr const char* kApplicationTitle = "TavoLight";

extern bool g_WindowActive[kMaxChannel + 1];
extern QString g_LaunchFolder;
extern tavo::TfrmWait* frmWait;

}  // namespace tavolight
