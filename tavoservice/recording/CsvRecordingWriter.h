#pragma once
// The .csv recording: the readable form of a data window's recording, a
// ";"-separated Windows-1252 text with CR LF line ends:
//
//   §;date;time;path;version;device;maker;Service;owner;
//   [DATA];
//   Date|Time;Error;TimeStep;<20 column titles>;
//   <x>;<error>;<update seconds>;<20 values>;       one row per point
//   [PROTOCOL]; ... §;   [MEMO]; ... §;   [INFO]; ... §;
//   $;
//
// The writer only builds and saves bytes; the save command around it (file
// name, dialog, messages) is the main window's.

#include "recording/RecordingFile.h"
#include "tavoservice/recording/RecordingSeries.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace tavoservice {

// What a .csv recording is written from: the data window's state at the
// moment of saving.
struct CsvRecordingSource {
    QString FilePath;              // the full name of the file being written
    double WrittenAt = 0;          // date-time of writing, in days
    QString Version;               // the program's version text
    QString DeviceName;
    int UpdateSeconds = 0;
    // Channel ids 23, 33, 43 and 303 present in the last series set-up.
    std::array<bool, 4> SpecialIdPresent{};
    std::vector<RecordingSeries> Series;
    QStringList Protocol;          // memSerialData
    QStringList Memo;              // memMemo
    QStringList Info;              // memInfo
};

class CsvRecordingWriter {
public:
    static constexpr int kColumnCount = 20;
    static constexpr int kNoChannel = 9999;
    static const char* const kMakerText;
    static const char* const kOwnerText;

    // Channel ids of the columns, then (MapCsvColumns) series indexes;
    // kNoChannel for a column without a series.
    std::array<int, kColumnCount> CsvColumnIds{};

    void ResetCsvColumnIds(const std::array<bool, 4>& specialIdPresent);
    void MapCsvColumns(const std::vector<RecordingSeries>& series);
    // The 20 value fields of a row, each followed by ";".
    QByteArray WriteCsvValues(const std::vector<RecordingSeries>& series, int row) const;

    // The whole file.
    QByteArray Build(const CsvRecordingSource& source);

    // The Error field of a row (without its ";"), from the marks of
    // series 0 and 2; a series that does not exist has no mark.
    static QString ErrorField(const std::vector<RecordingSeries>& series, int row);
};

using tavo::SaveRecordingFile;

}  // namespace tavoservice
