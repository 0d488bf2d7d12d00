// Opens one service package as TavoService does (header, then the body
// decrypted, inflated and unpacked into slot 1, then the file list) and
// prints the wall time in seconds and the peak resident memory in KiB.
// Keys and the temporary folder come from the environment
// (TAVO_QLM_KEY, TAVO_TEMP).
//   bench_package PACKAGE

#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <sys/resource.h>

#include "Spr.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_package PACKAGE\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    try {
        Spr::initSPRSupport();
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly))
            throw Spr::SprError(file.errorString());
        if (!Spr::readQlmHeader(file, 1) || Spr::getType(1) != QLatin1String("SERVICE_ARCHIVE"))
            throw Spr::SprError(QStringLiteral("not a service package"));
        Spr::setDateTimeTag(1);
        Spr::unpackPackage(file, 1);
        Spr::decryptFileList(1);
    } catch (const Spr::SprError& e) {
        std::fprintf(stderr, "bench_package: %s\n", qPrintable(e.message()));
        return 1;
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.4f %ld %lld\n", seconds, usage.ru_maxrss, static_cast<long long>(Spr::getFiles().size()));
    return 0;
}
