#include "platform/Dialogs.h"
#include "platform/tests/DialogDriver.h"
#include "platform/tests/LeaseHolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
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
        QVERIFY(script.asked[2].confirmOverwrite);
        QCOMPARE(script.asked[4].icon, MsgIcon::Error);
        QCOMPARE(script.asked[4].text, QString("kaputt"));
        // A caller that asks about the file it writes itself, for that call.
        QCOMPARE(Dialogs().SaveFileNameWithoutOverwriteQuestion(nullptr, "Save", "x.csv", "*"), QString());
        QVERIFY(!script.asked.back().confirmOverwrite);
        QCOMPARE(Dialogs().SaveFileName(nullptr, "Save", "x.csv", "*"), QString());
        QVERIFY(script.asked.back().confirmOverwrite);
    }

    void realSeamRestoredAfterScript()
    {
        { ScriptedDialogs script; }
        QVERIFY(dynamic_cast<QtDialogs*>(&Dialogs()) != nullptr);
    }

    void realMessageBoxReturnsChosenButton()
    {
        tavo::test::DialogDriver<QMessageBox> user([](QMessageBox* box) {
            for (QAbstractButton* b : box->buttons())
                if (b->text() == "Nein") {
                    b->click();
                    return QStringLiteral("the box to close on \"Nein\"");
                }
            return QStringLiteral("the box to offer \"Nein\"");
        });
        const int chosen = QtDialogs().Message(nullptr, "Frage", "?", MsgIcon::Question, {"Ja", "Nein"});
        QVERIFY2(user.Failure().isEmpty(), qPrintable(user.Failure()));
        QCOMPARE(chosen, 1);
    }

    // A question whose default answer is No: Return and Escape both keep
    // to No on the real box, a script without an answer left gives No, and
    // the box answers -1 where the program's end closes it.
    void realQuestionDefaultingToNo_data()
    {
        QTest::addColumn<QString>("key");  // what the user presses; "end": the program's end closes the box
        QTest::addColumn<int>("answer");
        QTest::newRow("Return") << QStringLiteral("Return") << 1;
        QTest::newRow("Escape") << QStringLiteral("Escape") << 1;
        QTest::newRow("the program's end") << QStringLiteral("end") << -1;
    }

    void realQuestionDefaultingToNo()
    {
        QFETCH(QString, key);
        QFETCH(int, answer);
        QtDialogs real;
        tavo::test::DialogDriver<QMessageBox> user([&](QMessageBox* box) {
            if (!box->defaultButton() || box->defaultButton()->text() != "Nein")
                return QStringLiteral("the box to have \"Nein\" as its default");
            if (key == "end")
                real.CloseWaitingBoxes();
            else
                QTest::keyClick(box, key == "Return" ? Qt::Key_Return : Qt::Key_Escape);
            return QStringLiteral("the box to close on ") + key;
        });
        const int chosen = real.MessageDefaulting(nullptr, "Frage", "?", MsgIcon::Question, {"Ja", "Nein"}, 1);
        QVERIFY2(user.Failure().isEmpty(), qPrintable(user.Failure()));
        QCOMPARE(chosen, answer);
        QVERIFY(!real.AskYesNo(nullptr, "Frage", "?", "Ja", "Nein", true) || !user.Failure().isEmpty());

        ScriptedDialogs script;
        QVERIFY(!Dialogs().AskYesNo(nullptr, "Frage", "?", "Ja", "Nein", true));
        QCOMPARE(script.asked.back().defaultButton, 1);
        QVERIFY(Dialogs().AskYesNo(nullptr, "Frage", "?", "Ja", "Nein"));
        QCOMPARE(script.asked.back().defaultButton, 0);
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
        // Once the dialog shows the file with its type, the user types its
        // name and opens it. (The name goes into the file name field itself:
        // selectFile() leaves that field alone while it has the focus, as it
        // has once the dialog is active.)
        tavo::test::DialogDriver<QFileDialog> user([&](QFileDialog* dialog) {
            auto* model = dialog->findChild<QFileSystemModel*>();
            const QModelIndex row = model ? model->index(held) : QModelIndex();
            if (!row.isValid() || model->type(row).isEmpty())
                return QStringLiteral("the dialog to list held.qlm with its type");
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name)
                return QStringLiteral("the dialog to have a file name field");
            name->setText(QFileInfo(held).fileName());
            QMetaObject::invokeMethod(dialog, "accept");
            return QStringLiteral("the dialog to take the name typed and close");
        });
        const QString chosen =
            QtDialogs().OpenFileName(nullptr, "Open", dir.path(), "Data files (*.csv *.qlm)", nullptr);
        QVERIFY2(user.Failure().isEmpty(), qPrintable(user.Failure()));
        QCOMPARE(chosen, held);
        QCOMPARE(holder.Next(0), '\0');
    }

    // The real save dialog asks before it takes the name of an existing
    // file, unless its caller asks about the file it writes: then it takes
    // the name without a question. The dialog proposes the existing file;
    // the user takes it and says Yes to any question.
    void realSaveDialogAsksOfItsOwnOnlyWhenToldTo_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("asks of its own") << true;
        QTest::newRow("leaves the question to its caller") << false;
    }

    void realSaveDialogAsksOfItsOwnOnlyWhenToldTo()
    {
        QFETCH(bool, confirm);
        QTemporaryDir dir;
        const QString existing = dir.filePath(QStringLiteral("old.txt"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        bool shown = false, modal = false, dontConfirm = false;
        int questions = 0;
        bool accepted = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QFileDialog* dialog = nullptr;
            QMessageBox* box = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible())
                    continue;
                if (auto* d = qobject_cast<QFileDialog*>(w))
                    dialog = d;
                if (auto* b = qobject_cast<QMessageBox*>(w))
                    box = b;
            }
            if (box) {
                ++questions;
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->reject();
            } else if (dialog && !shown) {
                shown = true;
                modal = dialog->isModal();
                dontConfirm = dialog->testOption(QFileDialog::DontConfirmOverwrite);
                QTimer::singleShot(0, dialog, [&accepted, dialog] {
                    accepted = true;
                    QMetaObject::invokeMethod(dialog, "accept");
                });
            } else if (dialog && accepted) {
                dialog->reject();  // it did not take the name: the test fails, and ends
            }
        });
        user.start(10);
        QtDialogs seam;
        const QString name =
            confirm ? seam.SaveFileName(nullptr, "Save", existing, "Text (*.txt)", nullptr)
                    : seam.SaveFileNameWithoutOverwriteQuestion(nullptr, "Save", existing, "Text (*.txt)", nullptr);
        user.stop();
        QVERIFY(shown);
        QVERIFY(modal);
        QCOMPARE(dontConfirm, !confirm);
        QCOMPARE(questions, confirm ? 1 : 0);
        QCOMPARE(name, existing);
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
