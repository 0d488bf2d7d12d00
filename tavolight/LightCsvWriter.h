#pragma once
// TavoLight's .csv recording: a ";"-separated Windows-1252 text with CR LF
// line ends, every field followed by ";":
//
//   $;date;time;path;TL1.4.4;device;;;owner;
//   [DATA];
//   Date|Time;Error;TimeStep;<title of each recorded series>;
//   <colour of each, 6 hex digits>;
//   <L or R for each>;
//   <x>;<error>;<update seconds>;<values>;        one row per point of series 0
//   [PROTOCOL]; ... §;   [MEMO]; ... §;   [INFO]; ... §;
//   $;
//
// A series is recorded while its Tag is 1 or more. The writer only builds
// the bytes; the frame names and saves the file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace tavolight {

struct LightCsvSeries {
    int Tag = 0;
    QString Title;
    int Colour = 0;  // Windows colour number 0x00BBGGRR
    bool RightAxis = false;
    std::vector<double> X;  // date-times in days
    std::vector<double> Y;
    std::vector<QString> Labels;  // may be shorter than X (no label)

    QString Label(size_t point) const { return point < Labels.size() ? Labels[point] : QString(); }
};

struct LightCsvSource {
    QString FilePath;  // the full name of the file being written
    double WrittenAt = 0;
    QString Version;     // "TL1.4.4"
    QString DeviceText;
    QString OwnerText;
    int TimeStep = 0;    // update interval in seconds
    std::vector<LightCsvSeries> Series;  // in the graph's order
    QStringList Protocol;  // memSerialData
    QStringList Memo;      // memMemo
    QStringList Info;      // memInfo
};

// The whole file.
QByteArray BuildLightCsv(const LightCsvSource& source);

// The Error field of a row: the label of series 2 (the setpoint) when it
// has one, else that of series 0, else "0".
QString LightCsvErrorField(const std::vector<LightCsvSeries>& series, size_t row);

}  // namespace tavolight
