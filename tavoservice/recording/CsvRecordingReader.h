#pragma once
// Shared with TavoLight; kept here under TavoService's names.

#include "recording/CsvRecordingReader.h"

namespace tavoservice {
using tavo::CsvRecording;
using tavo::CsvRecordingReader;
using tavo::TranslateCsvLabel;
}  // namespace tavoservice
