#pragma once
// Windows-1252 text: the 8-bit files the programs read and write.

#include <QByteArray>
#include <QString>

namespace tavo {

QString FromCp1252(const QByteArray& bytes);
// Characters without a Windows-1252 byte become '?'.
QByteArray ToCp1252(const QString& text);

}  // namespace tavo
