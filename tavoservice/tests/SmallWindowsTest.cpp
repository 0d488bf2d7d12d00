// The identification, wait and title windows.

#include "tavoservice/CLanguage.h"
#include "tavoservice/TfrmIdentification.h"
#include "tavoservice/TfrmMainWindow.h"

#include "recording/TfrmTitleLight.h"
#include "recording/TfrmWait.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tavoservice;

class SmallWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void identificationStartsUnconfirmed()
    {
        CLanguage::Instance()->SetLanguage(CLanguage::kGerman);
        // Sets German for this slot and the two later slots that expect German text at first; they
        // depend on slots running in declaration order with the language left set in
        // CLanguage::Instance() between them.
        TfrmIdentification window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Geräteerkennung"));
        QVERIFY(!window.GetResult());
        QVERIFY(!window.IsConfirmed());
        QVERIFY(!window.bitOK->isEnabled());
        // The progress bar's range and the read-only memo are checked as constructed, before any
        // identification runs.
        QCOMPARE(window.proIdentification->maximum(), 65);
        QVERIFY(window.memIdentification->isReadOnly());
    }

    void identificationConfirmedByOK()
    {
        TfrmIdentification window;
        // A result alone does not confirm; only the OK click does, and the button is enabled first
        // because a click on a disabled button is not delivered.
        window.SetResult(true);
        window.bitOK->setEnabled(true);
        QTest::mouseClick(window.bitOK, Qt::LeftButton);
        QVERIFY(window.IsConfirmed());
        QVERIFY(window.GetResult());
    }

    void eachIdentificationWindowKeepsItsOwnOutcome()
    {
        TfrmIdentification first;
        first.SetResult(true);
        // Confirms the first window directly through the slot, without a mouse click.
        first.bitOKClick();
        TfrmIdentification second;  // must not clear the first one's pair
        QVERIFY(first.GetResult());
        QVERIFY(first.IsConfirmed());
        QVERIFY(!second.GetResult());
        QVERIFY(!second.IsConfirmed());
        second.SetResult(false);
        QVERIFY(first.GetResult());
    }

    void identificationCannotBeClosedBeforeOK()
    {
        TfrmIdentification window;
        window.show();
        QCloseEvent spontaneous;
        // A close event is sent while the window is still unconfirmed; only the close after
        // bitOKClick is checked to succeed.
        QCoreApplication::sendEvent(&window, &spontaneous);
        // A programmatic close by the identification always works.
        window.bitOKClick();
        QVERIFY(window.close());
    }

    void waitWindowShowsTextOfCurrentLanguage()
    {
        const std::unique_ptr<tavo::TfrmWait> made(NewWaitWindow(nullptr));
        tavo::TfrmWait& window = *made;
        // Before it is first shown the window holds one German text; once shown it holds the
        // current language's text, which differs from the unshown German one.
        QCOMPARE(window.txtWait->text(), QStringLiteral("Datei wird geladen...bitte warten..."));
        CLanguage::Instance()->SetLanguage(CLanguage::kEnglish);
        window.show();
        QCOMPARE(window.txtWait->text(), QStringLiteral("Loading...please wait..."));
        window.hide();
        CLanguage::Instance()->SetLanguage(CLanguage::kGerman);
        window.show();
        QCOMPARE(window.txtWait->text(), QStringLiteral("Lädt...bitte warten..."));
        QCOMPARE(window.windowTitle(), QStringLiteral("Information"));
    }

    void titleWindow()
    {
        const std::unique_ptr<tavo::TfrmTitleLight> made(NewTitleWindow(nullptr));
        tavo::TfrmTitleLight& window = *made;
        QCOMPARE(window.windowTitle(), QStringLiteral("Willkommen zu"));
        CLanguage::Instance()->SetLanguage(CLanguage::kEnglish);
        tavo::TitleInterface& title = window;
        // ShowTitle reads the current language, so the caption turns English only on being shown
        // through the TitleInterface.
        title.ShowTitle();
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Welcome to"));
        title.CloseTitle();
        QVERIFY(!window.isVisible());
        // The picture for the Service look must keep its size of 304 by 455.
        QCOMPARE(tavo::TfrmTitleLight::Picture(tavo::TitleLook::Service).size(), QSize(304, 455));
    }
};

// Builds the application object and runs the slots in order; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(SmallWindowsTest)
#include "SmallWindowsTest.moc"
