#include "platform/FileFilter.h"

#include <QStringList>

namespace tavo {

QString DialogFilterFromTable(const QString& tableFilter)
{
    const QStringList parts = tableFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        // The patterns take the place of what the text shows in brackets.
        QString text = parts[i].trimmed();
        if (text.endsWith(u')') && text.contains(QStringLiteral(" (")))
            text.truncate(text.lastIndexOf(QStringLiteral(" (")));
        filters << QStringLiteral("%1 (%2)").arg(text, patterns.join(u' '));
    }
    // A description without a pattern stands for every file.
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        filters << QStringLiteral("%1 (*)").arg(parts.last());
    return filters.join(QStringLiteral(";;"));
}

}  // namespace tavo
