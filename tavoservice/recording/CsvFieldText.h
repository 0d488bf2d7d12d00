#pragma once
// Shared with TavoLight; kept here under TavoService's names.

#include "recording/CsvFieldText.h"

namespace tavoservice {
using tavo::CsvField;
using tavo::CsvFieldText;
}  // namespace tavoservice
