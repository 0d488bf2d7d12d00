#pragma once
// The full texts of the GNU licences that the programs' notices refer to:
// the system's copies where Debian keeps them, else where to read them.

#include <QString>

namespace tavo {

// notice, followed by the LGPL-3 and GPL-3 texts.
QString WithFullLicenceTexts(const QString& notice);

}  // namespace tavo
