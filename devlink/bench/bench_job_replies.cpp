// Nastrel's reading of the unit's replies to its job frames, in ns per byte
// received, read as the job dialogue reads them: each delivery fed, then
// asked whether it waits for more.
//
//   honest  the replies of whole upload jobs (serial number, the address
//           and the job command confirmed with their whole echo, CR LF),
//           a reply a delivery, a reply in 3 pieces, and byte by byte
//   flood   "[S01Q23" again and again, as a unit caught in a loop sends it,
//           in deliveries of 64 KiB, 7 bytes and 1 byte; with the job's
//           replies known, and with the echoes of 1000 more frames known
//
//   bench_job_replies [MB]            MB of each flood in 64 KiB deliveries
//                                     (default 64; the others get less)
//   bench_job_replies --write FILE MB writes that flood to FILE, for
//                                     run-job-replies-bench
//
// Prints one line a case: its name, the bytes read, ns per byte (the
// median of 3 runs).

#include "devlink/JobFrames.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr char FloodText[] = "[S01Q23";

QByteArray Finish(const QByteArray& body)
{
    return tavo::FinishJobFrame(body);
}

// The job's frames, as the dialogue sends them, and more echoes known.
void SendJob(tavo::JobReplyReader& reader, int moreFrames)
{
    reader.Sent(Finish(tavo::SerialNumberRequest));
    reader.Sent(tavo::buildAddressCommand(QStringLiteral("192.168.1.2"), 8080));
    reader.Sent(Finish(tavo::UploadJobCommand));
    for (int port = 1; port <= moreFrames; ++port)
        reader.Sent(tavo::buildAddressCommand(QStringLiteral("192.168.1.2"), 10000 + port));
}

// The deliveries of one pass, fed again and again until bytes were read.
struct Case {
    const char* name;
    QList<QByteArray> deliveries;
    qint64 bytes;
    int moreFrames = 0;
};

// The flood cut into deliveries of size: it repeats after 7 of them.
QList<QByteArray> FloodIn(qsizetype size)
{
    const qsizetype period = static_cast<qsizetype>(std::strlen(FloodText));
    const QByteArray text = QByteArray(FloodText).repeated(size / period + 2);
    QList<QByteArray> deliveries;
    for (qsizetype phase = 0; phase < period; ++phase)
        deliveries << text.mid((phase * size) % period, size);
    return deliveries;
}

QList<QByteArray> JobIn(int pieces)
{
    const QByteArray address = tavo::buildAddressCommand(QStringLiteral("192.168.1.2"), 8080);
    const QByteArray job = Finish(tavo::UploadJobCommand);
    const QList<QByteArray> replies = {Finish("[S01T0F\"123456\""), Finish("[S01" + address.mid(4).chopped(4)),
                                       Finish("[S01" + job.mid(4).chopped(4))};
    QList<QByteArray> deliveries;
    for (const QByteArray& reply : replies) {
        if (pieces == 0) {
            for (char c : reply)
                deliveries << QByteArray(1, c);
            continue;
        }
        const qsizetype size = (reply.size() + pieces - 1) / pieces;
        for (qsizetype at = 0; at < reply.size(); at += size)
            deliveries << reply.mid(at, size);
    }
    return deliveries;
}

double NsPerByte(const Case& c, qint64& replies)
{
    tavo::JobReplyReader reader;
    SendJob(reader, c.moreFrames);
    qint64 read = 0;
    QElapsedTimer clock;
    clock.start();
    while (read < c.bytes) {
        for (const QByteArray& d : c.deliveries) {
            replies += reader.Feed(d).size();
            replies += reader.AwaitsMore();
            read += d.size();
        }
    }
    return static_cast<double>(clock.nsecsElapsed()) / static_cast<double>(read);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        const qint64 bytes = static_cast<qint64>(std::atof(argv[3]) * 1024 * 1024);
        const QByteArray chunk = QByteArray(FloodText).repeated(64 * 1024 / 7);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "bench_job_replies: cannot write %s\n", argv[2]);
            return 1;
        }
        for (qint64 written = 0; written < bytes; written += chunk.size())
            file.write(chunk.first(std::min<qint64>(chunk.size(), bytes - written)));
        return 0;
    }
    if (argc > 2 || (argc == 2 && std::atof(argv[1]) <= 0)) {
        std::fprintf(stderr, "usage: bench_job_replies [MB] | --write FILE MB\n");
        return 2;
    }
    const qint64 mb = static_cast<qint64>((argc == 2 ? std::atof(argv[1]) : 64) * 1024 * 1024);
    const Case cases[] = {
        {"honest, a reply a delivery", JobIn(1), mb / 16},
        {"honest, a reply in 3 pieces", JobIn(3), mb / 16},
        {"honest, byte by byte", JobIn(0), mb / 64},
        {"flood, 64 KiB deliveries", FloodIn(64 * 1024), mb},
        {"flood, 7-byte deliveries", FloodIn(7), mb / 8},
        {"flood, 1-byte deliveries", FloodIn(1), mb / 64},
        {"flood, 64 KiB deliveries, 1000 more echoes known", FloodIn(64 * 1024), mb, 1000},
        {"flood, 1-byte deliveries, 1000 more echoes known", FloodIn(1), mb / 64, 1000},
    };
    qint64 replies = 0;
    for (const Case& c : cases) {
        double runs[3];
        for (double& run : runs)
            run = NsPerByte(c, replies);
        std::sort(std::begin(runs), std::end(runs));
        std::printf("%-50s %10lld bytes %8.2f ns/byte\n", c.name, static_cast<long long>(c.bytes), runs[1]);
        std::fflush(stdout);
    }
    // What was read, so that none of it is left out.
    std::fprintf(stderr, "%lld replies and waits\n", static_cast<long long>(replies));
    return 0;
}
