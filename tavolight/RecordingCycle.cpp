/*
 * Stateless timing and naming rules of a recording window. The tick rules divide by the update
 * interval, which validStep clamps to at least 1 so a step of 0 or less cannot divide by zero.
 */
#include "tavolight/RecordingCycle.h"

#include "recording/RecordingFileName.h"

#include <algorithm>

namespace tavolight {
namespace {

int validStep(int timeStep) { return std::max(timeStep, 1); }

// Zero when the path has no '/', so the whole path is the name.
qsizetype nameStart(const QString& path) { return path.lastIndexOf(u'/') + 1; }

}  // namespace

int TimeoutTicks(int timeStep) { return 120 / validStep(timeStep); }

bool SaveDue(int samplesSinceSave, int timeStep)
{
    // Floating division: a 7 s step needs 258 ticks, since 1800/7 is 257.14.
    return samplesSinceSave >= 1800.0 / validStep(timeStep);
}

bool NewPartDue(double partAgeSeconds) { return partAgeSeconds >= kNewPartSeconds; }

QString StripCsvExtension(const QString& chosenPath)
{
    const qsizetype start = nameStart(chosenPath);
    // Removes only the first ".csv" in the name, in any case and anywhere in it: "a.csv.bak" gives
    // "a.bak".
    const qsizetype at = chosenPath.indexOf(QStringLiteral(".csv"), start, Qt::CaseInsensitive);
    if (at < 0)
        return chosenPath;
    QString result = chosenPath;
    result.remove(at, 4);
    return result;
}

QString RecordingPartFileName(const QString& filePath, int windowNumber, int part)
{
    return tavo::RecordingFileName(filePath + QStringLiteral(".csv"), QStringLiteral(".csv"), windowNumber, part);
}

QString FileBaseNameOf(const QString& path) { return path.mid(nameStart(path)); }

QString CleanDeviceName(const QString& name)
{
    QString out;
    for (QChar c : name)
        if (c != u';' && c.category() != QChar::Other_Control)
            out += c;
    return out;
}

}  // namespace tavolight
