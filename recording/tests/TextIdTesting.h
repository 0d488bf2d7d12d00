#pragma once
// Checks of a program's TextId against its language table, shared by the
// two recorders' language tests.

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>
#include <utility>

namespace tavo::test {

// The enumerators of a program's TextId as written: the shared rows
// (recording/CoreTextId.h), then the program's own (its TextId.h, named
// from the source folder); name and value, in order. The compiler cannot
// list them, so the test reads the headers.
inline QList<std::pair<QString, int>> TextIdsInHeaders(const char* programHeader)
{
    static const QRegularExpression enumerator(QStringLiteral(R"(^\s+(\w+) = (\d+),)"));
    QList<std::pair<QString, int>> ids;
    for (const char* header : {"/recording/CoreTextId.h", programHeader}) {
        QFile file(qEnvironmentVariable("TAVO_SOURCE_DIR") + QLatin1String(header));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            const QRegularExpressionMatch m = enumerator.match(line);
            if (m.hasMatch())
                ids.append({m.captured(1), m.captured(2).toInt()});
        }
    }
    return ids;
}

// Every row of the table has one id, each id's value is its row, no name
// stands twice.
inline void ExpectEachIdIsItsRowNumberAndEveryRowHasOne(const char* programHeader, int rows)
{
    const auto ids = TextIdsInHeaders(programHeader);
    ASSERT_EQ(ids.size(), rows);
    QSet<QString> names;
    for (int row = 0; row < ids.size(); ++row) {
        EXPECT_EQ(ids[row].second, row) << ids[row].first.toStdString();
        EXPECT_FALSE(names.contains(ids[row].first)) << ids[row].first.toStdString();
        names.insert(ids[row].first);
    }
}

}  // namespace tavo::test
