#pragma once
// A signal file: the decrypted text of a service package's "data" part or of
// a SERVICE_DATA file. 8-bit text; CR or LF ends a line (text behind the
// last line end is not read); a line is trimmed and split at every ";".
//
//   [DEVICE];<text>    [SERIALNO];<text>    [DATE];dd.mm.yyyy    [TIME];hh:nn:ss
//   [EXPONENT];<time exponent>;<exponent of column 1>;...
//   [SIGNAL];<id of column 1>;<id of column 2>;...
//   [DATA];time;<title 1>;<title 2>;...     the series, replacing the graph's
//   ;<offset>;<value 1>;<value 2>;...        a row, after [DATA] in this file
//
// X of a row = start (date and time) + the whole seconds of offset x 10^e0;
// value i = value x 10^ei, read with the decimal comma.
//
// Reading stops at the first field that does not convert and at a missing
// field; what was read until then stays in the result, with the error.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavoservice {

// The window's texts of the last signal file; kept from file to file.
struct SignalHeader {
    QString Device;
    QString SerialNo;
    QString Date;
    QString Time;
};

struct SignalSeries {
    QString Title;
    QString IdText;  // the signal-id list's entry as written
    int Id = 0;      // the series' tag
    std::vector<double> X;  // date-times (days)
    std::vector<double> Y;
};

struct SignalFile {
    SignalHeader Header;
    QStringList SignalIds;  // texts as written, whole numbers only
    QStringList Exponents;
    // A [DATA] line made Series (a file without one holds no signals).
    bool SeriesCreated = false;
    std::vector<SignalSeries> Series;
    // Empty when the file was read to its end.
    QString Error;
    int ErrorLine = 0;  // 1-based line of the error

    bool Failed() const { return !Error.isEmpty(); }
};

class CSignalFileReader {
public:
    // header: the window's texts before this file (a file without its own
    // [DEVICE] line keeps the earlier device text).
    static SignalFile Read(const QByteArray& text, const SignalHeader& header = {});

    // The fields of a line: every ";" ends a field ("a;" gives "a" and "").
    static QList<QByteArray> SplitFields(const QByteArray& line);
};

}  // namespace tavoservice
