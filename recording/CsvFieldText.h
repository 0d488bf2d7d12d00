#pragma once
// Texts written into a field of a .csv recording. The readers of both
// programs split fields at ";", take "§" as the end of a section and "$" as
// the end of the data, and lines at CR and LF, so a memo or device text with
// one of these characters would break the file for every reader. They are
// replaced: line ends by a blank, ";" by ",", "§" and "$" by "S".

#include <QString>

namespace tavo {

QString CsvFieldText(const QString& text);

}  // namespace tavo
