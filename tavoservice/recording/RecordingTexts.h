#pragma once
// Shared with TavoLight; kept here under TavoService's names.

#include "recording/RecordingTexts.h"

namespace tavoservice {
using tavo::RecordingText;
using tavo::RecordingTextId;
}  // namespace tavoservice
