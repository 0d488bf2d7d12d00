#pragma once
// Reads a .csv recording, TavoService's own ("§") or TavoLight's ("$"), into
// plain data; the main window puts it into a view window's graph and memos.
//
// The reading follows the field rules both programs' files are written by:
// a field ends at ";" or CR, a row at LF, an empty field is a value that is
// not there, "$" ends the data, a text field beginning with "[" or a number
// field that is no number starts the three sections. Outside input: lines
// and fields of any length, a file cut anywhere, rows with fewer or more
// fields than columns, more columns than the graph has series are all
// taken without reading past the file.
//
// Both programs end the table at the start of a row: with the sections,
// whose titles begin with "[" ("[PROTOCOL]" first), or, without them, with
// the file's "$" line or its end. Data that end anywhere else (a field that
// is no number, a "$" or a "[" inside a row, the file's end inside a row or
// inside its last number) end in a damaged row, which the result names.
// A field that the file's end may have cut short is not taken: the row
// keeps the values before it.

#include "platform/TextSource.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tavo {

struct CsvRecording {
    enum class Status {
        Read,          // the file was read (Error may still say where it stopped)
        NotCsv,        // the path names no .csv file: nothing read, no message
        CannotOpen,    // text MsgCannotOpenFile; also a pipe, device or folder
        BadHeader,     // text MsgFaultyFileData: no header line
        NotRecording,  // first byte neither "§" nor "$": nothing read, no message
    };
    Status status = Status::NotCsv;

    char Marker = 0;         // '\xA7' or '$'
    QString CsvFileName;     // the file's name, as it is, for the graph title
    QString CsvFileDate;     // the header line's second field

    QStringList Titles;             // one per series read
    std::vector<quint32> Colours;   // "$" only: chart colour numbers (0x00BBGGRR)
    std::vector<bool> RightAxis;    // "$" only
    QString ColumnsError;           // a column line that could not be applied
    int FileColumns = 0;            // value columns in each data row
    int FileSeriesCount = 0;        // series filled: FileColumns, at most the graph's
    bool Clamped = false;           // the file has more columns than the graph series

    std::vector<double> X;          // per row
    std::vector<QString> Labels;    // per row, as written ("0" is no mark)
    // Per series, one entry per row read up to the last value it got: NaN
    // where the row's field was empty (a gap: no point), and HasGaps
    // tells the series that have one.
    std::vector<std::vector<double>> Y;
    std::vector<bool> HasGaps;
    int UpdateSeconds = 0;          // of the last row read

    bool SectionsRead = false;
    QStringList Protocol, Memo, Info;

    QString XError;  // an X field that is no number ended the reading here
    // The data row (counted from 1 over the lines of the table) in which the
    // data ended before the start of the sections, the "$" line or the end
    // of the file; the rows after it are not read. 0 when the data ended at
    // one of those.
    qint64 DamagedRow = 0;

    // The values read, gaps counted.
    int PointCount() const;
    // The number of rows read, as the reader reports it: the values read
    // divided by the series filled.
    int RowsRead() const;
    // The points of series i: the x and y of the rows it has a value in,
    // and, when rowMarks holds one mark per row, their marks.
    void SeriesPoints(int i, const std::vector<QString>& rowMarks, std::vector<double>& x,
                      std::vector<double>& y, std::vector<QString>& marks) const;
    // The graph title that the [INFO] section gives: texts TitleFileName and TitleDateOfStorage with
    // the file's name and date, and text InfoSerialNumber with each serial number.
    QStringList GraphTitle(const tavo::TextSource& texts) const;
};

// The mark of a row as the view shows it: "0" none, "1" text CsvMarkError, "2" text
// CsvMarkNewRecording, "3" text CsvMarkNewSegment, anything else as written.
QString TranslateCsvLabel(const QString& label, const tavo::TextSource& texts);

class CsvRecordingReader {
public:
    // maxSeries: the number of series the view window's graph has;
    // language: 0 German, 1 English, for the messages of the result.
    explicit CsvRecordingReader(int maxSeries = 40, int language = 1)
        : m_maxSeries(maxSeries), m_language(language) {}

    CsvRecording Read(const QString& path);

    // TavoLight reads a row's time through the number scanner: "." counts
    // as the decimal sign, and a time that is no number starts the
    // sections. TavoService reads it as text and stops at one that is no
    // number.
    void SetTimeAsNumber(bool on) { m_timeAsNumber = on; }
    // Both programs read a "(null)" line of the memo as an empty line;
    // TavoLight, which writes an empty information line that way too, reads
    // the information section so as well.
    void SetInfoNullAsEmpty(bool on) { m_infoNullAsEmpty = on; }

    // The number a field's bytes hold by the reading rules: numeric, a
    // value field ("." as ","); else the time field ("." is no number).
    static std::optional<double> FieldNumber(const QByteArray& bytes, bool numeric);

    bool CsvEndOfData = false;

private:
    bool OpenCsvFile(const QString& path);
    void ReadCsvColumns();
    void SkipLine();
    QByteArray ReadLine();
    void ReadSections();
    QStringList ReadSection(const char* title, bool nullIsEmpty);
    void ReadProtocolSection();
    void ReadMemoSection();
    void ReadInfoSection();
    void ReadRows();

    // Field: bytes were found; Empty: a ";" with nothing before it;
    // LineEnd: the row ends; Dollar and EndOfFile: the data end.
    enum class FieldEnd { Field, Empty, LineEnd, Dollar, EndOfFile };
    // A field's bytes in the file (never empty when found).
    struct Field {
        const char* data = nullptr;
        qint64 size = 0;
    };
    FieldEnd scanField(Field& field);
    static QString TextOf(const Field& field);
    static std::optional<double> NumberOf(const Field& field);
    // The time of the next row; none for an empty line or a row without a
    // time (passed over) and at the end of the data (CsvEndOfData set).
    std::optional<double> ReadRowTime(FieldEnd& end);
    // Passes over the rest of the row. A "$" in it ends the data in a
    // damaged row; so does the file's end, in a row without a time that
    // holds more than blanks (timeless), else that is the data's end.
    FieldEnd SkipRestOfRow(bool timeless);
    // Ends the data table, after reading the sections when asked.
    FieldEnd EndData(bool sections);
    // The same, in the row being read: it is the damaged row.
    FieldEnd EndDataDamaged(bool sections);
    // The row read so far holds more than blanks and empty fields.
    bool RowHasContent() const;
    // The field as the programs' 100-byte buffer holds it ("." as "," in
    // a number field; "?" for a number field longer than the buffer).
    static QByteArray FieldBytes(const Field& field, bool numeric);

    bool atEnd() const { return m_pos >= m_size; }

    int m_maxSeries;
    int m_language;
    bool m_timeAsNumber = false;
    bool m_infoNullAsEmpty = false;
    QFile m_file;
    QByteArray m_copy;  // when the file cannot be mapped
    const char* m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_pos = 0;
    CsvRecording* m_result = nullptr;
    qint64 m_row = 0;          // the data row being read, from 1
    qint64 m_rowStart = 0;     // where it starts in the file
    bool m_fieldCut = false;   // the last field found ran into the file's end
    bool m_dollarStarts = false;  // the last "$" found began its field
};

}  // namespace tavo
