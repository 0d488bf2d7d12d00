/*
 * Holds a fixed table of four rows and builds a row's argument list from it.
 */
#include "ProgramTable.h"

#include <array>

namespace toolbox {

const ProgramRow& ProgramTable::Row(Choice choice)
{
    // The rows are indexed by the enum's value, so their order must match Choice. Two rows share
    // one program and differ only in the first word, and the last row's empty first word gives
    // that program no arguments.
    static const std::array<ProgramRow, 4> rows = {{
        {QStringLiteral("source.001"), QStringLiteral("source001.exe"), QStringLiteral("record")},  // TavoLight
        {QStringLiteral("source.002"), QStringLiteral("source002.exe"), QStringLiteral("record")},  // TavoService
        {QStringLiteral("source.002"), QStringLiteral("source002.exe"), QStringLiteral("view")},    // TavoService
        {QStringLiteral("source.003"), QStringLiteral("source003.exe"), QString()},                 // Nastrel
    }};
    // Choice has four values, 0 to 3, matching the four rows.
    return rows[static_cast<std::size_t>(choice)];
}

QStringList ProgramTable::Arguments(const ProgramRow& row, const QString& launcherFolder,
                                    const QString& versionText)
{
    if (row.firstWord.isEmpty())
        return {};
    QString folder = launcherFolder;
    // Example: "/opt/app" becomes "/opt/app/", while "/opt/app/" stays as it is.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return {row.firstWord, folder, versionText};
}

}  // namespace toolbox
