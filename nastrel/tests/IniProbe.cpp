// Prints where Nastrel keeps its settings file for a program file, so a
// test can ask as another user.

#include "TfrmNastrel.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    std::printf("%s\n", qPrintable(nastrel::TfrmNastrel::IniFileFor(QString::fromLocal8Bit(argv[1]))));
    return 0;
}
