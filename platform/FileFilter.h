#pragma once
// File-dialog filters of the language table are written as
// "description|pattern|description|pattern" with ";" between patterns;
// the dialog seam takes "description (pattern pattern);;...".

#include <QString>

namespace tavo {

QString DialogFilterFromTable(const QString& tableFilter);

}  // namespace tavo
