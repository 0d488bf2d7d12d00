#pragma once
// The private temporary folder: ${TMPDIR:-/tmp}/tavo-<uid>/, mode 0700,
// refused when another user owns it or others can write to it. TAVO_TEMP
// names another folder (tests), under the same checks.

#include <QString>

namespace tavo {

// The folder with a trailing '/', created when missing. Empty with a reason
// in *error when it cannot be made safe.
QString PrivateTempDir(QString* error = nullptr);

}  // namespace tavo
