#pragma once
// Shared with TavoLight; kept here under TavoService's names.

#include "recording/RecordingPrinter.h"

namespace tavoservice {
using tavo::RecordingPrinter;
}  // namespace tavoservice
