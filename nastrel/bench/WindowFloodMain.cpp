// nastrel_window_flood: Nastrel's window as the program builds it, one job
// started on a tab, left running for a time, for the flood benchmark
// (bench/run-flood-bench). A unit that floods and never calls keeps the job
// running; the window's memory is what the benchmark measures.
//
//   nastrel_window_flood CONTROLLER PC PORT FOLDER SECONDS upload|download
//
// Prints the memo's line count and its last lines when the time is up.

#include "TfrmNastrel.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: nastrel_window_flood CONTROLLER PC PORT FOLDER SECONDS upload|download\n");
        return 2;
    }
    QTemporaryDir settings;
    nastrel::TfrmNastrel window(QDir(settings.path()).filePath("Nastrel.ini"));
    window.edUpAddrCorvane->setText(args[0]);
    window.edUpAddrPC->setText(args[1]);
    window.edUpPort->setText(args[2]);
    window.edUpDirectory->setText(args[3]);
    window.show();
    const bool upload = args[5] == "upload";
    window.PageControl1->setCurrentWidget(upload ? window.tabServicePackage : window.tabCreateFile);
    (upload ? window.btnUpload : window.btnDownload)->click();
    QTimer::singleShot(args[4].toInt() * 1000, &app, [&] {
        const QPlainTextEdit* memo = upload ? window.memUpMessages : window.memDownMessages;
        const QTextDocument* doc = memo->document();
        std::printf("memo lines %d, job %s\n", doc->blockCount(), window.Dialogue().busy() ? "running" : "ended");
        for (int i = std::max(0, doc->blockCount() - 3); i < doc->blockCount(); ++i)
            std::printf("  %s\n", qPrintable(doc->findBlockByNumber(i).text()));
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
