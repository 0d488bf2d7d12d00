#pragma once
// Texts written into a field of a .csv recording. Only what would break a
// reader of either program is replaced; the user's text stays otherwise.
// Both readers take lines at CR and LF and fields at ";", so line ends
// become a blank and ";" becomes "," wherever a text is written. Beyond
// that it depends on where the field stands:
// - a header field (path, version, device): nothing more;
// - a field of a data row: "$" ends the data for both readers, so it
//   becomes "S"; a "[" at its start begins the sections, so it becomes
//   "(" (a "[" further in is text);
// - a line of the [PROTOCOL], [MEMO] or [INFO] section: "§" ends the
//   section for both readers, so it becomes "S"; "$" is kept.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavo {

enum class CsvField { Header, DataRow, SectionLine };

QString CsvFieldText(const QString& text, CsvField field);

// A [PROTOCOL], [MEMO] or [INFO] section as both programs write it: the
// title, a line for each text (an empty one as "(null)" where nullForEmpty),
// and the "§" line that ends it; Windows-1252, each field ended by ";",
// each line by CR LF.
QByteArray CsvSectionBytes(const char* title, const QStringList& lines, bool nullForEmpty);

}  // namespace tavo
