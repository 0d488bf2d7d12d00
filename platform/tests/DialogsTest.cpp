#include "platform/Dialogs.h"

#include <QApplication>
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
