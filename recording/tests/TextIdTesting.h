#pragma once
// Checks of a program's TextId against its language table, shared by the
// two recorders' language tests.

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>
#include <initializer_list>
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

// A row named by its id, with its text in both languages.
struct NamedRow {
    int id;
    const char* german;
    const char* english;
};

// Each named row gives its texts through every way of asking a program's
// language table: by language, and in the current language.
template <class Language>
void ExpectNamedRows(std::initializer_list<NamedRow> rows)
{
    Language* language = Language::Instance();
    for (const NamedRow& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(Language::GetText(Language::kGerman, row.id), QString::fromUtf8(row.german));
        EXPECT_EQ(Language::GetText(Language::kEnglish, row.id), QString::fromUtf8(row.english));
        language->SetLanguage(Language::kGerman);
        EXPECT_EQ(language->GetCurrentText(row.id), QString::fromUtf8(row.german));
        language->SetLanguage(Language::kEnglish);
        EXPECT_EQ(language->Text(row.id), QString::fromUtf8(row.english));
    }
}

}  // namespace tavo::test
