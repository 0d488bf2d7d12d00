// unitsim: a simulated temperature control unit on a loopback TCP port or
// a pseudo-terminal. Prints where it listens, then the frames it receives.
//
//   unitsim --tcp [--port N] | --pty
//           [--slaves 1,2] [--name TEXT] [--serial N]
//           [--refuse ID,..] [--nc ID,..] [--unavailable ID,..]
//           [--value ID=HEX,..] [--unanswered V,S3,..]
//           [--delay MS] [--pieces N] [--bad-sum] [--silent] [--bad-echo N]
//           [--bad-echo-at N,..]
//
// The unit's side of Nastrel's jobs, on the job port of an address of its
// own (127.0.0.N needs no root), calling Nastrel's service back:
//
//   unitsim --job ADDRESS [--job-port 8101] [--serial N] [--package FILE]
//           [--store FILE] [--silent] [--job-error EA|EL] [--no-serial-reply]
//           [--flood TEXT | --flood-random] [--flood-after serial|address]
//           [--pieces N] [--piece-gap MS] [--withhold N] [--merged] [--short-replies]
//           [--call-delay MS] [--upload-rate BYTES] [--upload-stall BYTES] [--no-call]
//           [--closing uploadCreateFile|uploadModuleCreateFile]

#include "JobUnitSimulator.h"
#include "UnitSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <cstdio>

namespace {

// Splits the text at commas, skipping empty pieces, and reads each trimmed piece as hexadecimal,
// so "1A, 2b" gives {26, 43}. A piece that is not hexadecimal reads as 0, and a repeated id is
// kept once.
QSet<int> HexIds(const QString& text)
{
    QSet<int> ids;
    for (const QString& part : text.split(',', Qt::SkipEmptyParts))
        ids.insert(part.trimmed().toInt(nullptr, 16));
    return ids;
}

// "\r", "\n" and "\\" as the characters they stand for, so that a shell
// can give a flood text its line ends.
QString Unescaped(const QString& text)
{
    // Scans left to right and takes an escape pair as a whole, so the typed text a\\n (a, two
    // backslashes, n) gives a, one backslash, n rather than a line feed.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // At the last character there is no next one; a null QChar matches none of the escape
        // letters, so a trailing backslash is copied as it is.
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        // A backslash followed by any other character is not an escape: both characters are copied
        // through the else branch.
        if (text[i] == '\\' && (next == 'r' || next == 'n' || next == '\\')) {
            out += next == 'r' ? QChar('\r') : next == 'n' ? QChar('\n') : QChar('\\');
            // Skips the escape letter that has just been consumed.
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Stamps each line with the local time to the millisecond. It flushes right away because stdout to
// a pipe is block-buffered, and a program reading this output would otherwise see lines late.
void Print(const QString& line)
{
    std::printf("%s %s\n", qPrintable(QDateTime::currentDateTime().toString("hh:mm:ss.zzz")), qPrintable(line));
    std::fflush(stdout);
}

// Answers 2 for an unreadable package or a bad --flood-after, 1 when the address cannot be
// listened on, and otherwise the event loop's exit code.
int RunJobUnit(const QCommandLineParser& parser)
{
    tavo::JobUnitConfig config;
    config.SerialNumber = parser.value("serial");
    if (parser.isSet("package")) {
        QFile file(parser.value("package"));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "unitsim: cannot read %s\n", qPrintable(file.fileName()));
            return 2;
        }
        config.Package = file.readAll();
    }
    config.StorePath = parser.value("store");
    config.Silent = parser.isSet("silent");
    config.ErrorReply = parser.value("job-error").toLatin1();
    config.NoSerialReply = parser.isSet("no-serial-reply");
    config.Flood = Unescaped(parser.value("flood")).toLatin1();
    config.FloodRandom = parser.isSet("flood-random");
    // "serial" leaves FloodAfter as JobUnitConfig sets it. Any value other than serial or address
    // is refused.
    const QString floodAfter = parser.value("flood-after");
    if (floodAfter == "address") {
        config.FloodAfter = tavo::JobUnitConfig::FloodStart::AddressCommand;
    } else if (floodAfter != "serial") {
        std::fprintf(stderr, "unitsim: --flood-after takes serial or address\n");
        return 2;
    }
    // QString::toInt answers 0 for text that is not a number, so a mistyped count quietly becomes
    // 0.
    config.ReplyPieces = parser.value("pieces").toInt();
    config.PieceGapMs = parser.value("piece-gap").toInt();
    config.WithheldBytes = parser.value("withhold").toInt();
    config.MergeReplies = parser.isSet("merged");
    config.ShortReplies = parser.isSet("short-replies");
    config.CallDelayMs = parser.value("call-delay").toInt();
    config.UploadRate = parser.value("upload-rate").toInt();
    // Read as a 64-bit number so that the default "-1" (never stall) and large body sizes both
    // fit.
    config.UploadStallAfter = parser.value("upload-stall").toLongLong();
    config.NoCall = parser.isSet("no-call");
    config.ClosingCall = parser.value("closing").toLatin1();

    tavo::JobUnitSimulator unit;
    unit.SetConfig(config);
    // Text that is not an address gives a null QHostAddress, which is reported the same way as a
    // failed listen.
    const QHostAddress address(parser.value("job"));
    if (address.isNull() || !unit.Listen(address, static_cast<quint16>(parser.value("job-port").toUInt()))) {
        std::fprintf(stderr, "unitsim: cannot listen on %s: %s\n", qPrintable(parser.value("job")),
                     qPrintable(unit.ErrorString()));
        return 1;
    }
    // Printed and flushed before any frame, so a program that starts unitsim can read where to
    // connect from the first line.
    std::printf("job %s:%u\n", qPrintable(address.toString()), unit.Port());
    std::fflush(stdout);
    QObject::connect(&unit, &tavo::JobUnitSimulator::FrameReceived,
                     [](const QByteArray& frame) { Print(QString::fromLatin1(frame)); });
    // One line per call the unit made back: the operation, the HTTP status and the size of what
    // the call returned.
    QObject::connect(&unit, &tavo::JobUnitSimulator::CallDone, [](const tavo::JobUnitCall& c) {
        Print(QStringLiteral("call %1: HTTP %2, return %3 bytes")
                  .arg(QString::fromLatin1(c.Operation)).arg(c.Status).arg(c.Return.size()));
    });
    return QCoreApplication::exec();
}

}  // namespace

// Exit codes: 2 for bad arguments, 1 when the line cannot be opened, else the event loop's result.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Simulated temperature control unit");
    parser.addHelpOption();
    parser.addOptions({
        {"tcp", "Listen on a loopback TCP port."},
        {"port", "TCP port (0: any free one).", "N", "0"},
        {"pty", "Open a pseudo-terminal pair and serve its master side."},
        {"slaves", "Slave addresses served on the line.", "LIST", "1"},
        {"name", "Device name.", "TEXT", "Unistat 425w"},
        {"serial", "Serial number.", "N", "123456"},
        {"refuse", "Signal ids (hex) refused with ES.", "IDS"},
        {"nc", "Signal ids (hex) refused with NC.", "IDS"},
        {"unavailable", "Signal ids (hex) without a value (C504).", "IDS"},
        {"value", "Values: ID=HEX pairs.", "PAIRS"},
        {"unanswered", "Commands left unanswered (V,F,G,L,S1,S2,S3,C,P,X,Y).", "LIST"},
        {"delay", "Reply delay in ms.", "MS", "0"},
        {"pieces", "Split each reply into N pieces.", "N", "1"},
        {"bad-sum", "Send replies with a wrong byte sum."},
        {"silent", "Answer nothing."},
        {"bad-echo", "Answer the first N program-download frames with a wrong echo.", "N", "0"},
        {"bad-echo-at", "Answer the program-download frames with these numbers (1: the first) with a wrong echo.",
         "LIST"},
        {"job", "Play the unit of Nastrel's jobs on this address.", "ADDRESS"},
        {"job-port", "The job port.", "N", "8101"},
        {"package", "Job: the service package an upload sends.", "FILE"},
        {"store", "Job: where a download stores the create file.", "FILE"},
        {"job-error", "Job: answer every command with EA or EL.", "CODE"},
        {"no-serial-reply", "Job: leave the serial-number request unanswered."},
        {"flood", "Job: after the reply that --flood-after names, send TEXT again and again without end, as "
                  "fast as the connection takes it, and answer nothing more (\\r and \\n in TEXT: CR and LF).",
         "TEXT"},
        {"flood-random", "Job: flood with random bytes."},
        {"flood-after", "Job: the flood follows the reply to the serial-number request or to the address command.",
         "serial|address", "serial"},
        {"piece-gap", "Job: ms between the pieces of a reply (--pieces).", "MS", "30"},
        {"withhold", "Job: never send the last N bytes of each reply.", "N", "0"},
        {"merged", "Job: send the serial-number reply together with the next reply."},
        {"short-replies", "Job: confirm the address and the job command with their confirming text and sum only."},
        {"call-delay", "Job: ms from the reply to the job command to the call.", "MS", "100"},
        {"upload-rate", "Job: bytes a second of the upload's body (0: at once).", "BYTES", "0"},
        {"upload-stall", "Job: the upload sends no more after this many bytes of its body (-1: never).", "BYTES",
         "-1"},
        {"no-call", "Job: confirm the job, never call."},
        {"closing", "Job: the download's closing call.", "NAME", "uploadCreateFile"},
    });
    parser.process(app);
    // Checked first, so --tcp and --pty are ignored when --job is given.
    if (parser.isSet("job"))
        return RunJobUnit(parser);
    // The equality catches both cases at once: neither option given (false == false) and both
    // given (true == true).
    if (parser.isSet("tcp") == parser.isSet("pty")) {
        std::fprintf(stderr, "unitsim: choose one of --tcp, --pty and --job\n");
        return 2;
    }

    // A single unit description is built here and then set at every slave address from --slaves.
    tavo::SimUnit unit;
    unit.DeviceName = parser.value("name");
    unit.SerialNumber = parser.value("serial").toUInt();
    unit.RefusedES = HexIds(parser.value("refuse"));
    unit.RefusedNC = HexIds(parser.value("nc"));
    unit.Unavailable = HexIds(parser.value("unavailable"));
    // Each pair must split at '=' into exactly two parts, or it is skipped. For example, "1A=FF"
    // sets Values[26] to 255.
    for (const QString& pair : parser.value("value").split(',', Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split('=');
        if (kv.size() == 2)
            unit.Values.insert(kv[0].toInt(nullptr, 16), static_cast<quint16>(kv[1].toUInt(nullptr, 16)));
    }
    // Trimmed and uppercased, so "s3" and " S3" both leave S3 unanswered.
    for (const QString& c : parser.value("unanswered").split(',', Qt::SkipEmptyParts))
        unit.Unanswered.insert(c.trimmed().toUpper().toLatin1());

    tavo::UnitSimulator sim;
    // Address 1 is removed before the list is applied, so a --slaves list without 1 leaves no unit
    // there. For example, --slaves 2,3 serves only 2 and 3.
    sim.RemoveUnit(1);
    for (const QString& s : parser.value("slaves").split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int address = s.toInt(&ok);
        // Only 1 to 99 is accepted. "0", "100" or "x" ends the program with 2 before anything
        // listens.
        if (!ok || address < 1 || address > 99) {
            std::fprintf(stderr, "unitsim: bad slave address %s\n", qPrintable(s));
            return 2;
        }
        sim.SetUnit(address, unit);
    }
    sim.SetReplyDelayMs(parser.value("delay").toInt());
    sim.SetReplyPieces(parser.value("pieces").toInt());
    sim.SetBadSum(parser.isSet("bad-sum"));
    sim.SetSilent(parser.isSet("silent"));
    sim.SetBadEchoes(parser.value("bad-echo").toInt());
    QSet<int> badEchoAt;
    // Frame numbers count from 1, so "0" is refused. A number given twice is kept once.
    for (const QString& n : parser.value("bad-echo-at").split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = n.toInt(&ok);
        if (!ok || number < 1) {
            std::fprintf(stderr, "unitsim: bad frame number %s\n", qPrintable(n));
            return 2;
        }
        badEchoAt.insert(number);
    }
    sim.SetBadEchoFrames(badEchoAt);

    if (parser.isSet("tcp")) {
        // The port is read from sim afterwards rather than from the option, because --port 0 lets
        // the system pick one.
        if (!sim.ListenTcp(static_cast<quint16>(parser.value("port").toUInt()))) {
            std::fprintf(stderr, "unitsim: cannot listen on the TCP port\n");
            return 1;
        }
        std::printf("tcp 127.0.0.1:%u\n", sim.TcpPort());
    } else {
        if (!sim.OpenPty()) {
            std::fprintf(stderr, "unitsim: cannot open a pseudo-terminal\n");
            return 1;
        }
        std::printf("pty %s\n", qPrintable(sim.PtyPath()));
    }
    std::fflush(stdout);
    // CR is shown as the two characters \r so that a frame ending in CR stays on one output line.
    // LF is printed as it is.
    QObject::connect(&sim, &tavo::UnitSimulator::FrameReceived, [](const QByteArray& frame) {
        QByteArray shown = frame;
        shown.replace('\r', "\\r");
        std::printf("%s %s\n", qPrintable(QDateTime::currentDateTime().toString("hh:mm:ss.zzz")),
                    shown.constData());
        std::fflush(stdout);
    });
    // Runs until the application quits; the simulator serves the line from this thread's event
    // loop.
    return app.exec();
}
