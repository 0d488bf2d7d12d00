// unitsim: a simulated temperature control unit on a loopback TCP port or
// a pseudo-terminal. Prints where it listens, then the frames it receives.
//
//   unitsim --tcp [--port N] | --pty
//           [--slaves 1,2] [--name TEXT] [--serial N]
//           [--refuse ID,..] [--nc ID,..] [--unavailable ID,..]
//           [--value ID=HEX,..] [--unanswered V,S3,..]
//           [--delay MS] [--pieces N] [--bad-sum] [--silent] [--bad-echo N]

#include "UnitSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <cstdio>

namespace {

QSet<int> HexIds(const QString& text)
{
    QSet<int> ids;
    for (const QString& part : text.split(',', Qt::SkipEmptyParts))
        ids.insert(part.trimmed().toInt(nullptr, 16));
    return ids;
}

}  // namespace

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
    });
    parser.process(app);
    if (parser.isSet("tcp") == parser.isSet("pty")) {
        std::fprintf(stderr, "unitsim: choose one of --tcp and --pty\n");
        return 2;
    }

    tavo::SimUnit unit;
    unit.DeviceName = parser.value("name");
    unit.SerialNumber = parser.value("serial").toUInt();
    unit.RefusedES = HexIds(parser.value("refuse"));
    unit.RefusedNC = HexIds(parser.value("nc"));
    unit.Unavailable = HexIds(parser.value("unavailable"));
    for (const QString& pair : parser.value("value").split(',', Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split('=');
        if (kv.size() == 2)
            unit.Values.insert(kv[0].toInt(nullptr, 16), static_cast<quint16>(kv[1].toUInt(nullptr, 16)));
    }
    for (const QString& c : parser.value("unanswered").split(',', Qt::SkipEmptyParts))
        unit.Unanswered.insert(c.trimmed().toUpper().toLatin1());

    tavo::UnitSimulator sim;
    sim.RemoveUnit(1);
    for (const QString& s : parser.value("slaves").split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int address = s.toInt(&ok);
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

    if (parser.isSet("tcp")) {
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
    QObject::connect(&sim, &tavo::UnitSimulator::FrameReceived, [](const QByteArray& frame) {
        QByteArray shown = frame;
        shown.replace('\r', "\\r");
        std::printf("%s %s\n", qPrintable(QDateTime::currentDateTime().toString("hh:mm:ss.zzz")),
                    shown.constData());
        std::fflush(stdout);
    });
    return app.exec();
}
