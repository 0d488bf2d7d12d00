/*
 * Converts program data to and from two formats: a semicolon-separated .tp text in Windows-1252,
 * and XML. WriteTpFile first checks each value against what ReadTpBytes can take back: the segment
 * count, separators, line breaks, characters Windows-1252 lacks, and line length. It then saves
 * the same lines that TpFileBytes gives. WriteXmlFile saves without such checks. Each reader
 * returns a status together with whatever it read, and PropertiesRead shows that the header values
 * were taken even when the segments later prove faulty.
 */
#include "tavolight/program/ProgramFiles.h"

#include "platform/Cp1252.h"
#include "platform/DateTime.h"
#include "platform/Formats.h"
#include "recording/RecordingFile.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <optional>

namespace tavolight {

namespace {

const QString kSection = QStringLiteral("\u00a7");  // the byte A7 in the file

QString FileNameOf(const QString& path)
{
    // With no '/' the index is -1, so the whole path is the name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString FolderOf(const QString& path)
{
    // For example, "a/b/c.tp" gives "a/b/". With no '/', left(0) gives an empty folder.
    return path.left(path.lastIndexOf(u'/') + 1);
}

// Fields as the .tp reader splits them: a run of ";" is one separator.
QStringList Fields(const QString& line)
{
    // For example, "1;;a;" gives two fields, "1" and "a", so an empty field shifts every field
    // after it.
    return line.split(u';', Qt::SkipEmptyParts);
}

QStringList Lines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        // Each CR, LF or CRLF ends a line. A line is cut to kTpMaxLine characters, so a longer one
        // loses its tail rather than running into the next line.
        lines << text.mid(start, i - start).left(kTpMaxLine);
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end is kept. A text that ends with a line end adds no empty line.
    if (start < text.size())
        lines << text.mid(start).left(kTpMaxLine);
    return lines;
}

std::optional<double> Number(const QString& text)
{
    return tavo::ParseFloat(text, false);
}

}  // namespace

// ---- file names ----

QString TpFilePath(const QString& chosen)
{
    // Any ".tp" inside the file name counts, in any case: "a.TP" and "x.tpl" are kept as they are,
    // while "prog" becomes "prog.tp".
    if (FileNameOf(chosen).contains(QStringLiteral(".tp"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".tp");
}

QString XmlFilePath(const QString& chosen)
{
    const QString name = FileNameOf(chosen);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 is not taken as an extension, so ".hidden" becomes ".hidden.xml" while
    // "a.tp" becomes "a.xml".
    const QString base = dot > 0 ? name.left(dot) : name;
    return FolderOf(chosen) + base + QStringLiteral(".xml");
}

QString ProgramNameFromTpFile(const QString& path)
{
    // Lower-casing first lets ".TP" be found too. Only the first ".tp" is removed, e.g. "Ramp.Tp"
    // gives "RAMP".
    QString name = FileNameOf(path).toLower();
    const qsizetype tp = name.indexOf(QStringLiteral(".tp"));
    if (tp >= 0)
        name.remove(tp, 3);
    return name.toUpper();
}

// ---- writing ----

namespace {

// The file is Windows-1252: a character without a byte there would be
// written as "?" and read back so.
bool Cp1252Holds(const QString& text)
{
    return tavo::FromCp1252(tavo::ToCp1252(text)) == text;
}

}  // namespace

QString FirstUnwritableTpName(const ProgramFileData& data)
{
    // A field with the separator or a line break ends up split on
    // reading; an empty field vanishes there and shifts the fields after it.
    auto unwritable = [](const QString& text) {
        return text.isEmpty() || text.contains(u';') || text.contains(u'\r') ||
               text.contains(u'\n') || !Cp1252Holds(text);
    };
    for (const ProgramSegmentData& s : data.Segments)
        if (unwritable(s.Caption))
            return s.Caption.isEmpty() ? QStringLiteral("\"\"") : s.Caption;
    // An empty result means every caption can be written.
    return {};
}

namespace {

// Lines of the .tp file, 0-based, that hold values of the program.
constexpr int kTpPathLine = 0;
constexpr int kTpPropertiesLine = 2;
constexpr int kTpFirstSegmentLine = 4;

// The .tp file's lines, without their ends.
QStringList TpLines(const ProgramFileData& data, const QString& path, double nowDays)
{
    QStringList lines;
    // The first line carries the section sign, the date and time of writing, and the path. The
    // reader skips it.
    lines << kSection + u';' + tavo::DateToStr(nowDays) + u';' + tavo::TimeToStr(nowDays) + u';' +
                 path + QStringLiteral(";TC1.2.1;");
    lines << QStringLiteral("[INIT];");
    // StartTemperatureText is written as typed, not as the parsed number, so the file keeps the
    // user's form.
    lines << QStringLiteral("%1;%2;%3;%4;%5;")
                 .arg(data.Repeat)
                 .arg(data.EndOfProgram)
                 .arg(data.StartTemperatureText)
                 .arg(data.AnalogOutUsed)
                 .arg(data.PokoUsed);
    lines << QStringLiteral("[DATA];");
    int number = 1;
    for (const ProgramSegmentData& s : data.Segments) {
        // Segment numbers count from 1. The Function field is written, but the reader skips it.
        lines << QStringList{QString::number(number++),
                             s.Caption,
                             QString::number(s.EndTime),
                             tavo::FloatToStr(s.EndTemperature),
                             QString::number(s.AnalogOut),
                             QString::number(s.Poko),
                             QString::number(s.Function),
                             QString::number(s.SetpointMode),
                             QString::number(s.SpStability)}
                         .join(u';') +
                     u';';
    }
    // This section-sign line ends the reader's segment loop.
    lines << kSection + u';';
    lines << QStringLiteral("$;");
    return lines;
}

// The reader takes the line back as written: one line, read whole.
// (Windows-1252 gives every character one byte, so the length is the
// file's.)
bool FitsTpLine(const QString& line)
{
    return line.size() <= kTpMaxLine && !line.contains(u'\r') && !line.contains(u'\n');
}

}  // namespace

QByteArray TpFileBytes(const ProgramFileData& data, const QString& path, double nowDays)
{
    // Unlike WriteTpFile, this checks no value.
    return tavo::ToCp1252(TpLines(data, path, nowDays).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QByteArray XmlFileBytes(const ProgramFileData& data)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    // A size or sn of "0" leaves that attribute out. Any other value is written as given.
    auto value = [&xml](const QString& name, const QString& size, const QString& sn, const QString& text) {
        xml.writeStartElement(name);
        if (sn != u"0")
            xml.writeAttribute(QStringLiteral("sn"), sn);
        if (size != u"0")
            xml.writeAttribute(QStringLiteral("size"), size);
        xml.writeCharacters(text);
        xml.writeEndElement();
    };

    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("Program"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    xml.writeComment(QStringLiteral("the generic program section begins here"));

    xml.writeStartElement(QStringLiteral("Header"));
    xml.writeComment(QStringLiteral("sn means signedness: s=signed, u=unsigned and size is the size"));
    xml.writeComment(QStringLiteral("ProgramStatus: once_Continue, once or repeat"));
    // Repeat wins over EndOfProgram: when both are set, the status is "repeat".
    const QString status = data.Repeat != 0         ? QStringLiteral("repeat")
                           : data.EndOfProgram != 0 ? QStringLiteral("once_continue")
                                                    : QStringLiteral("once");
    value(QStringLiteral("ProgramStatus"), QStringLiteral("2"), QStringLiteral("u"), status);
    value(QStringLiteral("ProgramName"), QStringLiteral("22"), QStringLiteral("u"), data.ProgramName);
    value(QStringLiteral("PokoEnabled"), QStringLiteral("2"), QStringLiteral("u"),
          data.PokoUsed != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    value(QStringLiteral("AIFEnabled"), QStringLiteral("2"), QStringLiteral("u"),
          data.AnalogOutUsed != 0 ? QStringLiteral("1") : QStringLiteral("0"));
    value(QStringLiteral("StartTemperature"), QStringLiteral("4"), QStringLiteral("s"),
          tavo::FloatToStr(data.StartTemperature * 1000));
    xml.writeEndElement();

    xml.writeComment(QStringLiteral("section with segment data"));
    xml.writeStartElement(QStringLiteral("Segments"));
    for (const ProgramSegmentData& s : data.Segments) {
        xml.writeStartElement(QStringLiteral("Segment"));
        value(QStringLiteral("Caption"), QStringLiteral("0"), QStringLiteral("0"), s.Caption);
        value(QStringLiteral("EndTemperature"), QStringLiteral("4"), QStringLiteral("s"),
              tavo::FloatToStr(s.EndTemperature * 1000));
        value(QStringLiteral("EndTime"), QStringLiteral("4"), QStringLiteral("s"), QString::number(s.EndTime));
        const bool unchanged = s.AnalogOut == -1;
        value(QStringLiteral("AnalogOut"), QStringLiteral("2"), QStringLiteral("s"),
              QString::number(unchanged ? 0 : s.AnalogOut));
        xml.writeComment(QStringLiteral("AnalogState: off, on or unchanged"));
        // A segment that leaves the output as it is says so, so that reading
        // the file back gives "unchanged" again rather than 0.
        const QString analogState = data.AnalogOutUsed == 0 ? QStringLiteral("off")
                                    : unchanged             ? QStringLiteral("unchanged")
                                                            : QStringLiteral("on");
        value(QStringLiteral("AnalogState"), QStringLiteral("0"), QStringLiteral("0"), analogState);
        xml.writeComment(QStringLiteral("mode: intern or extern"));
        value(QStringLiteral("SetpointMode"), QStringLiteral("0"), QStringLiteral("0"),
              s.SetpointMode != 0 ? QStringLiteral("extern") : QStringLiteral("intern"));
        xml.writeComment(QStringLiteral("SpStability: time or temperature"));
        value(QStringLiteral("SpStability"), QStringLiteral("0"), QStringLiteral("0"),
              s.SpStability != 0 ? QStringLiteral("temperature") : QStringLiteral("time"));
        xml.writeComment(QStringLiteral("Poko: on, off or unchanged"));
        value(QStringLiteral("Poko"), QStringLiteral("0"), QStringLiteral("0"),
              s.Poko == 0   ? QStringLiteral("off")
              : s.Poko == 1 ? QStringLiteral("on")
                            : QStringLiteral("unchanged"));
        xml.writeComment(QStringLiteral("function: linear or exp"));
        // Every segment is written as linear with time constant 0, whatever its Function value.
        value(QStringLiteral("Function"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("linear"));
        value(QStringLiteral("TimeConst"), QStringLiteral("4"), QStringLiteral("s"), QStringLiteral("0"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

namespace {

// The start temperature goes into the .tp file as typed: a number as the
// reader reads it, within its own field and line, and read back as typed
// (the number reader drops blanks at either end that the file may not hold).
bool IsTpStartTemperature(const QString& text)
{
    return Number(text).has_value() && !text.contains(u';') && !text.contains(u'\r') && !text.contains(u'\n') &&
           Cp1252Holds(text);
}

ProgramWriteResult Save(const QString& path, const QByteArray& bytes)
{
    ProgramWriteResult result;
    result.Path = path;
    bool created = false;
    QString error;
    if (!tavo::SaveRecordingFile(path, bytes, &error, &created)) {
        // A failure once the file was created reports WriteFailed, and one before reports
        // CannotCreate.
        result.status = created ? ProgramWriteResult::WriteFailed : ProgramWriteResult::CannotCreate;
        result.Reason = error;
    }
    return result;
}

}  // namespace

ProgramWriteResult WriteTpFile(const QString& chosen, const ProgramFileData& data, double nowDays)
{
    // The path is completed before any check, so every refusal reports the path that would have
    // been written.
    const QString path = TpFilePath(chosen);
    // The reader stops after its last segment line: the segments after it
    // would be lost without a word.
    if (data.Segments.size() > kTpMaxSegments)
        return {ProgramWriteResult::SegmentsRefused, path, QString::number(data.Segments.size())};
    const QString refused = FirstUnwritableTpName(data);
    if (!refused.isEmpty())
        return {ProgramWriteResult::NameRefused, path, refused};
    if (!IsTpStartTemperature(data.StartTemperatureText))
        return {ProgramWriteResult::StartTemperatureRefused, path, data.StartTemperatureText};
    // A line longer than the reader reads would load as faulty data, with
    // the program's segments lost: the value that makes it so is refused.
    const QStringList lines = TpLines(data, path, nowDays);
    // The checks run on the very lines that are then saved, so they see the file's content apart
    // from the line ends.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (FitsTpLine(lines[i]))
            continue;
        if (i == kTpPathLine)
            return {ProgramWriteResult::PathRefused, path, path};
        if (i == kTpPropertiesLine)
            return {ProgramWriteResult::StartTemperatureRefused, path, data.StartTemperatureText};
        const qsizetype segment = i - kTpFirstSegmentLine;
        if (segment >= 0 && segment < data.Segments.size())
            return {ProgramWriteResult::NameRefused, path, data.Segments[segment].Caption};
        return {ProgramWriteResult::WriteFailed, path, QString()};  // a fixed line: never
    }
    // This is the same text that TpFileBytes gives for these lines.
    return Save(path, tavo::ToCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

ProgramWriteResult WriteXmlFile(const QString& chosen, const ProgramFileData& data)
{
    // Unlike the .tp path, no value is refused before saving.
    return Save(XmlFilePath(chosen), XmlFileBytes(data));
}

// ---- reading ----

ProgramReadResult ReadTpBytes(const QByteArray& bytes)
{
    ProgramReadResult result;
    const QStringList lines = Lines(tavo::FromCp1252(bytes));
    // Lines past the end read as empty, so a short file fails the marker checks rather than
    // indexing out of range.
    auto line = [&lines](int i) { return i < lines.size() ? lines[i] : QString(); };
    // faulty keeps whatever was read before, so properties already taken stay in the result.
    auto faulty = [&result]() {
        result.status = ProgramReadResult::Faulty;
        return result;
    };

    // Line 1 (date, time, path, version) is not read.
    if (!Fields(line(1)).value(0).contains(QStringLiteral("[INIT]"))) {
        result.status = ProgramReadResult::NotProgram;
        return result;
    }
    const QStringList init = Fields(line(2));
    if (init.size() < 5)
        return faulty();
    // All five values must parse. Otherwise the file is faulty and PropertiesRead is not set.
    const std::optional<int> repeat = tavo::TryStrToInt(init[0]);
    const std::optional<int> endOfProgram = tavo::TryStrToInt(init[1]);
    const std::optional<double> start = Number(init[2]);
    const std::optional<int> analogOut = tavo::TryStrToInt(init[3]);
    const std::optional<int> poko = tavo::TryStrToInt(init[4]);
    if (!repeat || !endOfProgram || !start || !analogOut || !poko)
        return faulty();
    result.Data.Repeat = *repeat;
    result.Data.EndOfProgram = *endOfProgram;
    // The text is kept beside the number, so writing the file back gives the same field.
    result.Data.StartTemperatureText = init[2];
    result.Data.StartTemperature = *start;
    result.Data.AnalogOutUsed = *analogOut;
    result.Data.PokoUsed = *poko;
    result.PropertiesRead = true;

    // A missing [DATA] marker gives NotProgram even though PropertiesRead is already set.
    if (!Fields(line(3)).value(0).contains(QStringLiteral("[DATA]"))) {
        result.status = ProgramReadResult::NotProgram;
        return result;
    }
    // At most kTpMaxSegments segments are read. Lines past that limit, and a missing end marker,
    // are not errors.
    for (int i = 4; i < lines.size() && result.Data.Segments.size() < kTpMaxSegments; ++i) {
        const QStringList f = Fields(lines[i]);
        // An empty line gives no fields, so value(0) is empty and the size check then reports the
        // file as faulty.
        if (f.value(0) == kSection)
            break;
        // Because empty fields vanish, a segment with an empty caption has only eight fields and
        // is faulty.
        if (f.size() < 9)
            return faulty();
        ProgramSegmentData s;
        s.Caption = f[1];
        const std::optional<int> endTime = tavo::TryStrToInt(f[2]);
        const std::optional<double> endTemperature = Number(f[3]);
        const std::optional<int> out = tavo::TryStrToInt(f[4]);
        const std::optional<int> contact = tavo::TryStrToInt(f[5]);
        // Field 6, the function, is not read.
        const std::optional<int> mode = tavo::TryStrToInt(f[7]);
        const std::optional<int> stability = tavo::TryStrToInt(f[8]);
        if (!endTime || !endTemperature || !out || !contact || !mode || !stability)
            return faulty();
        s.EndTime = *endTime;
        s.EndTemperature = *endTemperature;
        s.AnalogOut = *out;
        s.Poko = *contact;
        // Any non-zero mode or stability is read as 1.
        s.SetpointMode = *mode != 0 ? 1 : 0;
        s.SpStability = *stability != 0 ? 1 : 0;
        result.Data.Segments.append(s);
    }
    return result;
}

namespace {

QDomNode NextNonComment(QDomNode node)
{
    // Returns the first node that is not a comment, or a null node when only comments follow.
    while (!node.isNull() && node.isComment())
        node = node.nextSibling();
    return node;
}

QString ChildText(const QDomNode& parent, const char* name)
{
    // A missing child gives an empty string, as does a null parent.
    return parent.firstChildElement(QString::fromLatin1(name)).text();
}

}  // namespace

ProgramReadResult ReadXmlBytes(const QByteArray& bytes)
{
    ProgramReadResult result;
    QDomDocument document;
    // Only a document that does not parse gives NotXml. Any well-formed root is taken as a
    // program.
    if (!document.setContent(bytes) || document.documentElement().isNull()) {
        result.status = ProgramReadResult::NotXml;
        return result;
    }
    const QDomElement root = document.documentElement();

    // The header is the root's first child that is no comment, whatever
    // its name; the segments element the next one.
    const QDomNode header = NextNonComment(root.firstChild());
    const QString status = ChildText(header, "ProgramStatus");
    // Any other status reads as once, and so does a missing one.
    result.Data.Repeat = status == u"repeat" ? 1 : 0;
    result.Data.EndOfProgram = status == u"once_continue" ? 1 : 0;
    // Only an explicit "0" turns the contact or the analogue output off. A missing element reads
    // as used.
    result.Data.PokoUsed = ChildText(header, "PokoEnabled") == u"0" ? 0 : 1;
    result.Data.AnalogOutUsed = ChildText(header, "AIFEnabled") == u"0" ? 0 : 1;
    // A missing or unreadable start temperature reads as 0. The text is then rebuilt from the
    // number, e.g. 25500 becomes 25.5 degrees.
    result.Data.StartTemperature = Number(ChildText(header, "StartTemperature")).value_or(0.0) / 1000;
    result.Data.StartTemperatureText = tavo::FloatToStr(result.Data.StartTemperature);
    result.Data.ProgramName = ChildText(header, "ProgramName");
    result.PropertiesRead = true;

    // The segments element is found by position, not by name. With no header there are no
    // segments.
    const QDomNode segments = header.isNull() ? QDomNode() : NextNonComment(header.nextSibling());
    // A segment without a readable end temperature takes the one before it, and the first segment
    // takes 0.
    double previousTemperature = 0.0;
    for (QDomNode node = segments.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.isComment())
            continue;
        ProgramSegmentData s;
        s.Caption = ChildText(node, "Caption");
        const std::optional<int> endTime = tavo::TryStrToInt(ChildText(node, "EndTime"));
        // EndTime is the only value whose failure always makes the file faulty. AnalogOut does so
        // only when the output is in use.
        if (!endTime) {
            result.status = ProgramReadResult::Faulty;
            return result;
        }
        s.EndTime = *endTime;
        const std::optional<double> temperature = Number(ChildText(node, "EndTemperature"));
        s.EndTemperature = temperature ? *temperature / 1000 : previousTemperature;
        previousTemperature = s.EndTemperature;
        const QString analogState = ChildText(node, "AnalogState");
        // Both "off" and "unchanged" read as -1, so segments written as "off" come back as
        // unchanged.
        if (analogState == u"unchanged" || analogState == u"off") {
            s.AnalogOut = -1;
        } else {
            const std::optional<int> out = tavo::TryStrToInt(ChildText(node, "AnalogOut"));
            if (!out) {
                result.status = ProgramReadResult::Faulty;
                return result;
            }
            s.AnalogOut = *out;
        }
        const QString poko = ChildText(node, "Poko");
        // Anything other than "off" or "on", a missing element included, reads as unchanged (2).
        s.Poko = poko == u"off" ? 0 : poko == u"on" ? 1 : 2;
        s.SetpointMode = ChildText(node, "SetpointMode") == u"extern" ? 1 : 0;
        // Only "time" gives 0. Anything else, a missing element included, reads as 1, the value
        // written as "temperature".
        s.SpStability = ChildText(node, "SpStability") == u"time" ? 0 : 1;
        result.Data.Segments.append(s);
    }
    return result;
}

}  // namespace tavolight
