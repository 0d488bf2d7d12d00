// The small windows of TavoLight's frame: the yes/no question, the serial
// number dialog, the information window, and the control panel's commands.

#include "tavolight/CLanguage.h"
#include "tavolight/TfrmSerialNumber.h"
#include "tavolight/tests/LightProgram.h"

#include "recording/TfrmLicense.h"

#include "platform/Dialogs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace tavolight;
using tavolight::test::LightProgram;

// Drives the frame's small windows through a LightProgram, with ScriptedDialogs answering the
// questions they raise: answers queued with AnswerButton are used by the next questions in order,
// and each question's text, caption and buttons are kept in asked for the checks. Data-driven
// cases run the yes/no question once per language and the serial number field once per typed
// input. The other cases open the information window, call the panel's device commands with no
// recording link, and set and then reset a channel button's label. Each case builds its own
// program, and all of them share one settings folder.
class SmallWindowsTest : public QObject {
    Q_OBJECT

private:
    // The folder lives as long as the test object, so every case writes into it.
    QTemporaryDir m_temp;

private slots:
    // This is set before any program is built, so the windows keep their settings in the temporary
    // folder.
    void initTestCase() { qputenv("TAVO_TEMP", m_temp.path().toLocal8Bit()); }

    void askYesNoByLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("German") << "de_DE" << "Warnung" << QStringList{"&Ja", "&Nein"};
        QTest::newRow("English") << "en_GB" << "Warning" << QStringList{"&Yes", "&No"};
    }

    void askYesNoByLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QString, caption);
        QFETCH(QStringList, buttons);
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), locale);
        // Answers are used in queue order: Q1 gets button 0 and yields true, Q2 gets button 1 and
        // yields false, so swapping the two calls flips both results.
        dialogs.AnswerButton(0);
        dialogs.AnswerButton(1);
        QVERIFY(program.frame->AskYesNo(QStringLiteral("Q1")));
        QVERIFY(!program.frame->AskYesNo(QStringLiteral("Q2")));
        // Only the first question's caption and buttons are checked; the second is told apart by
        // its text alone.
        QCOMPARE(dialogs.asked.at(0).caption, caption);
        QCOMPARE(dialogs.asked.at(0).buttons, buttons);
        QCOMPARE(dialogs.asked.at(1).text, QStringLiteral("Q2"));
    }

    void serialNumberEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<int>("number");
        // With nothing typed, the button accepts the preset 00000, which reads as 0.
        QTest::newRow("initial text") << QString() << false << 0;
        QTest::newRow("leading zeros") << "00123" << false << 123;
        QTest::newRow("five digits") << "54321" << true << 54321;
        QTest::newRow("three digits") << "123" << true << 123;
        // The letters are refused, so the emptied field stays empty and reads 0.
        QTest::newRow("letters are refused by the mask") << "ab" << false << 0;
        // Five backspaces leave the cleared field empty; Return still accepts, with 0.
        QTest::newRow("empty") << "\b\b\b\b\b" << true << 0;
        // The field holds five digits, so typing 1234567 keeps 12345.
        QTest::newRow("more than five digits") << "1234567" << false << 12345;
    }

    void serialNumberEntry()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(int, number);
        TfrmSerialNumber dialog;
        QCOMPARE(dialog.edSerialNumber->text(), QStringLiteral("00000"));
        dialog.show();
        if (!typed.isEmpty()) {
            // Select-all and Delete clear the preset zeros, and the cursor goes to 0, so the typed
            // text replaces the zeros instead of joining them.
            dialog.edSerialNumber->selectAll();
            QTest::keyClick(dialog.edSerialNumber, Qt::Key_Delete);
            dialog.edSerialNumber->setCursorPosition(0);
            QTest::keyClicks(dialog.edSerialNumber, typed);
        }
        // Return and the OK button must both accept; the result check below holds for every row.
        if (enter)
            QTest::keyClick(dialog.edSerialNumber, Qt::Key_Return);
        else
            dialog.bitSerialNumber->click();
        QCOMPARE(dialog.GetSerialNumber(), number);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void informationWindow()
    {
        LightProgram program;
        program.frame->show();
        program.frame->mnuInformationClick();
        using tavo::frmLicense;
        // frmLicense is set by the menu command, so it is read only after the call.
        QVERIFY(frmLicense && frmLicense->isVisible());
        const QString notice = frmLicense->Memo1->toPlainText();
        for (const char* component : {"Qt 6", "QCustomPlot", "libjpeg-turbo", "giflib"})
            QVERIFY2(notice.contains(QLatin1String(component)), component);
        QVERIFY(frmLicense->isModal());
        QVERIFY(frmLicense->Memo1->isReadOnly());
        QCOMPARE(frmLicense->size(), QSize(571, 504));
        frmLicense->close();
    }

    void deviceCommandsNeedARecordingLink()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"));
        program.Start();
        TfrmPanelLight& panel = *program.panel;
        // Built complete, though this edition never enables them: before
        // a unit records, every command is refused with text 336.
        for (auto command : {&TfrmPanelLight::cmdKryostelStartClick, &TfrmPanelLight::cmdKryostelStopClick,
                             &TfrmPanelLight::cmdDataToKryostelClick}) {
            // Clearing before each command makes the size check count exactly one refusal per
            // command.
            dialogs.asked.clear();
            (panel.*command)(PanelSender::SpeedButton);
            QCOMPARE(dialogs.asked.size(), size_t(1));
            QCOMPARE(dialogs.asked[0].text, QStringLiteral("No active connection available!"));
            QCOMPARE(dialogs.asked[0].caption, QStringLiteral("Warning"));
        }
        dialogs.asked.clear();
        // With no data connection, this send is refused as an Error, not with the Warning the
        // three commands gave.
        panel.SendCommand("[M01G0DO*****E5\r", 16, 24, 1, 20, "[M01C14*************D3\r");
        QCOMPARE(dialogs.asked.at(0).text, QStringLiteral("No data connection available!"));
        QCOMPARE(dialogs.asked.at(0).caption, QStringLiteral("Error"));
    }

    void channelLabel()
    {
        tavo::ScriptedDialogs dialogs;
        LightProgram program(QStringLiteral("record"), QStringLiteral("de_DE"));
        program.Start();
        TfrmPanelLight& panel = *program.panel;
        panel.edChannelLabel->clear();
        // An empty label is refused; both texts come from CLanguage, so they follow the German
        // locale.
        panel.cmdChangeChannelLabelClick();
        QCOMPARE(dialogs.asked.back().text, CLanguage::GetText(0, 326));
        QCOMPARE(dialogs.asked.back().caption, CLanguage::GetText(0, 130));

        // "No" keeps the typed label; "Yes" puts it on the channel's button.
        const QString thirty(30, u'x');
        // The field keeps 30 characters, so the trailing y of the 31 typed is dropped.
        panel.edChannelLabel->setText(thirty + u'y');
        QCOMPARE(panel.edChannelLabel->text(), thirty);
        dialogs.AnswerButton(1);
        panel.cmdChangeChannelLabelClick();
        QCOMPARE(panel.edChannelLabel->text(), thirty);
        QCOMPARE(panel.ChannelButton(1)->text(), CLanguage::GetText(0, 7));
        // With a yes, the label moves onto button 1, its Tag becomes 2 and the field is emptied.
        dialogs.AnswerButton(0);
        panel.cmdChangeChannelLabelClick();
        QCOMPARE(dialogs.asked.back().text, CLanguage::GetText(0, 318));
        QCOMPARE(panel.ChannelButton(1)->text(), thirty);
        QCOMPARE(panel.ChannelButton(1)->Tag, 2);
        QVERIFY(panel.edChannelLabel->text().isEmpty());

        // Closing the window gives the button its default back.
        dialogs.AnswerButton(0);
        // The queued yes answers any question the close asks; FlushDeletes runs the pending
        // deletions, so the button's reset can be seen.
        program.frame->SubWindow(1)->close();
        LightProgram::FlushDeletes();
        QCOMPARE(panel.ChannelButton(1)->text(), CLanguage::GetText(0, 139));
        QCOMPARE(panel.ChannelButton(1)->Tag, 0);
    }
};

QTEST_MAIN(SmallWindowsTest)
#include "SmallWindowsTest.moc"
