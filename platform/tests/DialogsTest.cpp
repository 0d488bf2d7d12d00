#include "platform/Dialogs.h"
#include "platform/tests/LeaseHolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using namespace tavo;

class DialogsTest : public QObject {
    Q_OBJECT
private slots:
    void scriptedAnswersInOrder()
    {
        ScriptedDialogs script;
        script.AnswerButton(1);
        script.AnswerFile("/tmp/a.csv", 2);
        QCOMPARE(&Dialogs(), static_cast<DialogSeam*>(&script));
        QVERIFY(!Dialogs().AskYesNo(nullptr, "Frage", "Sicher?", "Ja", "Nein"));
        QVERIFY(Dialogs().AskYesNo(nullptr, "Frage", "Noch einmal?", "Ja", "Nein"));  // script empty: default
        int filter = 1;
        QCOMPARE(Dialogs().SaveFileName(nullptr, "Save", "x.csv", "A (*.qlm);;B (*.csv)", &filter), QString("/tmp/a.csv"));
        QCOMPARE(filter, 2);
        QCOMPARE(Dialogs().OpenFileName(nullptr, "Open", "/home", "*", &filter), QString());  // cancelled
        QCOMPARE(filter, 2);
        Dialogs().Error(nullptr, "Fehler", "kaputt");
        QCOMPARE(int(script.asked.size()), 5);
        QCOMPARE(script.asked[0].buttons, (QStringList{"Ja", "Nein"}));
        QCOMPARE(script.asked[2].kind, QString("save"));
        QCOMPARE(script.asked[4].icon, MsgIcon::Error);
        QCOMPARE(script.asked[4].text, QString("kaputt"));
    }

    void realSeamRestoredAfterScript()
    {
        { ScriptedDialogs script; }
        QVERIFY(dynamic_cast<QtDialogs*>(&Dialogs()) != nullptr);
    }

    void realMessageBoxReturnsChosenButton()
    {
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w))
                    for (QAbstractButton* b : box->buttons())
                        if (b->text() == "Nein")
                            b->click();
        });
        QCOMPARE(QtDialogs().Message(nullptr, "Frage", "?", MsgIcon::Question, {"Ja", "Nein"}), 1);
    }

    // The open dialog lists a folder without opening its files: one that
    // another program holds (a file server's lease for its client) kept the
    // window waiting until the system took the lease back.
    void realOpenDialogListsAFileAnotherProgramHolds()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString held = dir.filePath(QStringLiteral("held.qlm"));
        QFile file(held);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(512, 'q'));
        file.close();
        tavo::test::LeaseHolder holder(held, tavo::test::LeaseHolder::Never);
        QCOMPARE(holder.Next(), 'L');
        // Once the dialog shows the file with its type, it is chosen.
        QTimer pick;
        QObject::connect(&pick, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                auto* model = dialog ? dialog->findChild<QFileSystemModel*>() : nullptr;
                if (!model || !dialog->isVisible())
                    continue;
                const QModelIndex row = model->index(held);
                if (row.isValid() && !model->type(row).isEmpty()) {
                    pick.stop();
                    dialog->selectFile(held);
                    QMetaObject::invokeMethod(dialog, "accept");
                }
            }
        });
        pick.start(20);
        QCOMPARE(QtDialogs().OpenFileName(nullptr, "Open", dir.path(), "Data files (*.csv *.qlm)", nullptr), held);
        QCOMPARE(holder.Next(0), '\0');
    }

    // A notice returns at once and leaves its box open beside the work.
    void realNoticeDoesNotWait()
    {
        QtDialogs().Notice(nullptr, "Fehler", "nicht gespeichert", MsgIcon::Error);
        QMessageBox* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->text() == "nicht gespeichert")
                shown = box;
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        QVERIFY(!shown->isModal());
        QPointer<QMessageBox> gone(shown);
        shown->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(gone.isNull());
    }
};

QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
