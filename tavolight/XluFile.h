#pragma once
// Recorded text files (.xlu) of other recorders:
//
//   line 1  header words: a path (C:\...), a date (d.m.y, d/Mon/y, d-m-y), a
//           time (h:m), test-data words before the first date or time and
//           comment words after it
//   line 2  column titles separated by tabs: the time column, then one title
//           per series (15, 16, 20, 23 or 24 columns in all)
//   rows    tab-separated numbers: the time in seconds, then one value per
//           series, with a decimal point or a decimal comma
//
// Fields are separated by one or more tabs (an empty field is no field); a
// line may end in LF or CR LF. Series 9 is stored as value - 100 and
// series 10 as value x 0.1.

#include "platform/TextSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class QIODevice;

namespace tavolight {

constexpr int kXluMaxSeries = 24;

enum class XluWordKind { Path, Date, Time, Word, Ignored };

// One header word and how it is shown: the path as drive, ":\" and the
// rest; a day/month/year date with a three-letter month as "12 Dec 2023";
// other words as they are.
struct XluWord {
    XluWordKind kind = XluWordKind::Ignored;
    QString shown;
};
XluWord ClassifyXluWord(const QString& word);

struct XluAnalysis {
    QStringList Report;       // the reader window's analysis lines
    QStringList Info;         // lines for the window's information memo
    QStringList Memo;         // comment words, one a line, for the memo
    QStringList TestData;     // test-data words, appended to the graph title
    QStringList ColumnNames;  // series titles, at most 24
    int ColumnCount = 0;      // titles examined, the time column included
    bool Ok = true;
};

struct XluRow {
    double Time = 0;
    // One value per series up to the first field that is no number; a
    // field beyond the end of the line counts as 0.
    std::vector<double> Values;
};

// The series shown on the right (increment) axis in the reader's lists,
// by column count; empty for a count the reader refuses.
std::vector<int> XluRightAxisSeries(int columnCount);
bool XluColumnCountKnown(int columnCount);

class XluReader {
public:
    explicit XluReader(QIODevice& file) : m_file(file) {}

    // Reads the two header lines. texts: the language table (160-171).
    XluAnalysis Analyse(const QString& name, const tavo::TextSource& texts);
    // The next data row; false at the end of the file or at a row whose
    // time is no number (an empty line included), which ends the data.
    bool NextRow(int seriesCount, XluRow& row);

private:
    bool ReadLine(QString& line);

    QIODevice& m_file;
};

}  // namespace tavolight
