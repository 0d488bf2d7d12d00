// Printing without a printer: the pages go to a PDF file named in the save
// dialog, and the question before an existing file is replaced is about
// the file written.

#include "recording/RecordingPrinter.h"

#include "recording/tests/SaveCaseTesting.h"
#include "recording/tests/TestFiles.h"
#include "platform/Dialogs.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using tavo::RecordingPrinter;
using tavo::test::NumberTexts;

class PdfNameTest : public QObject {
    Q_OBJECT
private slots:
    // ".pdf" goes to a name typed without it; an existing file of the name
    // written is replaced only after the question, asked once; No shows
    // the dialog again.
    void printToPdfAsksAboutTheFileItWrites_data()
    {
        tavo::testing::SaveCaseColumns();
        const QList<int> none, no{1}, yes{0};
        const QStringList noQuestion, aboutMemo{"memo.pdf"};
        const QByteArray pdf("%PDF");
        // typed, filter, existing, answers, written, starts, questions
        QTest::newRow("over an existing file, No")
            << QStringList{"memo", ""} << 1 << "memo.pdf" << no << "" << QByteArray() << aboutMemo;
        QTest::newRow("No, then another name")
            << QStringList{"memo", "other"} << 1 << "memo.pdf" << no << "other.pdf" << pdf << aboutMemo;
        QTest::newRow("over an existing file, Yes")
            << QStringList{"memo"} << 1 << "memo.pdf" << yes << "memo.pdf" << pdf << aboutMemo;
        QTest::newRow("typed with the extension, over an existing file, Yes")
            << QStringList{"memo.pdf"} << 1 << "memo.pdf" << yes << "memo.pdf" << pdf << aboutMemo;
        QTest::newRow("a new name beside a file of the name typed")
            << QStringList{"memo"} << 1 << "memo" << none << "memo.pdf" << pdf << noQuestion;
        QTest::newRow("cancelled") << QStringList{""} << 1 << "memo.pdf" << none << "" << QByteArray() << noQuestion;
    }

    void printToPdfAsksAboutTheFileItWrites()
    {
        NumberTexts texts;
        tavo::ScriptedDialogs dialogs;
        QTemporaryDir folder;
        RecordingPrinter printer(texts);
        QPrinter pdf;
        pdf.setOutputFormat(QPrinter::PdfFormat);  // as where the system has no printer
        const tavo::testing::SaveCase save(dialogs, folder.path(), QStringLiteral("T333:"));
        printer.PrintMemo(1, pdf, {QStringLiteral("Unit 7")}, {QStringLiteral("a line")});
        QVERIFY(!printer.Printing(1));
        save.Verify();
    }
};

QTEST_MAIN(PdfNameTest)
#include "PdfNameTest.moc"
