#pragma once
// Shared with TavoLight; kept here under TavoService's names.

#include "recording/RecordingFileName.h"

namespace tavoservice {
using tavo::RecordingFileName;
using tavo::HasRecordingExtension;
}  // namespace tavoservice
