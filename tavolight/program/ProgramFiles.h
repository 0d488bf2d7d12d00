#pragma once
// Temperature-program files: the semicolon-separated ".tp" text file
// (Windows-1252, CR LF) and the ".xml" file (UTF-8). One file holds one
// program: its properties and its segments. Readers take outside input:
// whatever they are given ends in a result, never in a crash.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace tavolight {

struct ProgramSegmentData {
    QString Caption;
    int EndTime = 180;             // seconds
    double EndTemperature = 20.0;  // degrees Celsius
    int AnalogOut = -1;            // per mille, -1 unchanged
    int Poko = 2;                  // 0 off, 1 on, 2 unchanged
    int Function = 0;              // 0 linear
    int SetpointMode = 0;          // 0 intern, 1 extern
    int SpStability = 0;           // 0 time, 1 temperature
};

// A program as its file holds it. The indexes are those of the editor's
// program boxes.
struct ProgramFileData {
    int Repeat = 0;            // 0 none, 1 endless
    int EndOfProgram = 1;      // 0 switch temperature control off, 1 continue
    QString StartTemperatureText = QStringLiteral("20");  // .tp: as typed
    double StartTemperature = 20.0;
    int AnalogOutUsed = 0;     // 0 or 1
    int PokoUsed = 0;          // 0 or 1
    QString ProgramName;       // .xml only; a .tp program is named by its file
    QVector<ProgramSegmentData> Segments;
};

// ---- file names ----

// ".tp" added unless the file name holds ".tp" (in any case); the name's
// case is kept.
QString TpFilePath(const QString& chosen);
// The file name's own extension replaced by ".xml".
QString XmlFilePath(const QString& chosen);
// The name a loaded .tp program gets: the file name without folder,
// lower-cased, its first ".tp" removed, upper-cased (ramp.tp gives RAMP).
QString ProgramNameFromTpFile(const QString& path);

// ---- writing ----

// A name the .tp file cannot hold (empty, its separator ";", a line break or
// a character without a Windows-1252 byte); empty when every name can be
// written.
QString FirstUnwritableTpName(const ProgramFileData& data);
// The whole .tp file; line 1 carries now (days) and the path as written.
QByteArray TpFileBytes(const ProgramFileData& data, const QString& path, double nowDays);
QByteArray XmlFileBytes(const ProgramFileData& data);

struct ProgramWriteResult {
    enum Status {
        Written,
        NameRefused,
        StartTemperatureRefused,
        PathRefused,
        SegmentsRefused,
        CannotCreate,
        WriteFailed,
    };
    Status status = Written;
    QString Path;    // the file written (or tried)
    // The system's reason, or the refused name, start temperature, path or
    // number of segments.
    QString Reason;
};
// Writes nothing when the program has more segments than the .tp reader
// reads (kTpMaxSegments), or when a value would not read back from it: a name
// it cannot hold, a start temperature that is no number or holds a character
// without a Windows-1252 byte, or any value (the path in line 1 included)
// that makes its line longer than kTpMaxLine or breaks it. (The reader does
// not read the path, so a character of it written as "?" loses nothing.)
ProgramWriteResult WriteTpFile(const QString& chosen, const ProgramFileData& data, double nowDays);
ProgramWriteResult WriteXmlFile(const QString& chosen, const ProgramFileData& data);

// ---- reading ----

struct ProgramReadResult {
    enum Status {
        Ok,
        NotProgram,  // .tp: no "[INIT]" or "[DATA]" line (an empty program, no message)
        NotXml,      // .xml: the document does not load
        Faulty,      // a field that is no number, a missing field
    };
    Status status = Ok;
    bool PropertiesRead = false;  // the program properties are valid
    ProgramFileData Data;         // what was read up to the end or the fault
};

// At most this many segment lines are read from a .tp file.
constexpr int kTpMaxSegments = 200;
// Lines of a .tp file are read up to this many characters.
constexpr int kTpMaxLine = 498;

ProgramReadResult ReadTpBytes(const QByteArray& bytes);
ProgramReadResult ReadXmlBytes(const QByteArray& bytes);

}  // namespace tavolight
