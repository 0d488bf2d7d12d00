// A typed name over an earlier recording whose files the saves could or
// could not replace: its first file, its later parts, links among them.

#include "tavolight/tests/ChannelWindowFixture.h"

#include "recording/tests/RecordingNameTesting.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

using namespace tavolight;
using namespace tavolight::test;

class ChannelWindowEarlierRecordingTest : public ChannelWindowFixture {
    Q_OBJECT

    // The window records under the earlier recording's name as typed, as
    // the user nobody unless asRoot: where the start refuses it, under the
    // name given instead; else the user says Yes to the question. check
    // looks at the start while it records; then the window closes.
    template <typename Earlier>
    void recordOverEarlier(tavo::UnitSimulatorThread& sim, const Earlier& earlier, int refused, bool asRoot,
                           const std::function<void()>& check = {})
    {
        std::optional<tavo::testing::ProcessAsNobody> nobody;
        if (!asRoot) {
            nobody.emplace();
            QVERIFY(nobody->Changed());
        }
        dialogs->AnswerFile(earlier.Name());
        if (refused != 0)
            dialogs->AnswerFile(earlier.Instead());
        else
            dialogs->AnswerButton(0);  // Yes, written over
        TmdiSubWindow* w = connectTo(sim, true);
        QTRY_VERIFY_WITH_TIMEOUT(w->Recording, kBound);
        QCOMPARE(w->FilePath, refused != 0 ? earlier.Instead() : earlier.Name());
        if (check) {
            check();
            if (QTest::currentTestFailed())
                return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->graDataGraph->Series(0)->Count() > 1, kBound);
        closeWindow();
    }

private slots:
    // A typed name over an earlier recording is asked about only where the
    // recording's saves could replace its file: where the user may not
    // write into the folder, or the sticky bit keeps another user's file,
    // the start tells the file and the reason at once, no question asked,
    // the earlier file as it was, and the dialog comes again. Elsewhere the
    // user is asked and the recording saved over the earlier one whole.
    void typedNameOverAFileTheSavesCannotReplace_data() { tavo::testing::EarlierRecordingOfAUser::Rows(); }

    void typedNameOverAFileTheSavesCannotReplace()
    {
        QFETCH(bool, folderIsUsers);
        QFETCH(int, folderMode);
        QFETCH(bool, fileIsUsers);
        QFETCH(int, fileMode);
        QFETCH(int, refused);
        const QString first = QStringLiteral("mine_11.csv");
        const tavo::testing::EarlierRecordingOfAUser earlier(folderIsUsers, folderMode, fileIsUsers, fileMode,
                                                             {first});
        if (!earlier.Made())
            QSKIP(qPrintable(earlier.WhyNotMade()));
        tavo::UnitSimulatorThread& sim = startSim(true);
        const QString recorded = refused != 0 ? earlier.Instead() : earlier.Name();
        recordOverEarlier(sim, earlier, refused, false);
        if (QTest::currentTestFailed())
            return;
        const QString told =
            refused != 0 ? tavo::testing::NameRefusedMessage(earlier.File(first),
                                                             QString::fromLocal8Bit(std::strerror(refused)))
                               .section(u'|', 1)
                         : QStringLiteral("The file already exists. Do you want to overwrite it?");
        QCOMPARE(messages(), (QStringList{told, QStringLiteral("Really close data channel 1?")}));
        QVERIFY(isRecording(recorded + QStringLiteral("_11.csv")));
        QCOMPARE(earlier.Changed({first}), refused != 0 ? QString() : first);
        QCOMPARE(earlier.Entries(), QStringList{first});
    }

    // Every part of an earlier recording that a typed name would write
    // over counts, not only its first file: a later part the saves could
    // not replace (another user's under the sticky bit, the user's own in
    // a folder the user may not write into, a symbolic link) is told at
    // the start with the file and the reason, no question asked, and the
    // dialog comes again; nothing of the earlier recording, nor the file a
    // link points to, changes. Parts the saves can replace are asked about
    // and the recording saved over the first one whole.
    void typedNameOverLaterParts_data() { tavo::testing::EarlierPartsOfAUser::Rows(); }

    void typedNameOverLaterParts()
    {
        QFETCH(bool, folderIsUsers);
        QFETCH(int, folderMode);
        QFETCH(QStringList, files);
        QFETCH(bool, asRoot);
        QFETCH(int, refused);
        QFETCH(QString, refusedFile);
        const QString first = QStringLiteral("mine_11.csv");
        const tavo::testing::EarlierPartsOfAUser earlier(folderIsUsers, folderMode, files);
        if (!earlier.Made())
            QSKIP(qPrintable(earlier.WhyNotMade()));
        const QStringList entries = earlier.Entries();
        tavo::UnitSimulatorThread& sim = startSim(true);
        const QString recorded = refused != 0 ? earlier.Instead() : earlier.Name();
        const QString question = QStringLiteral("The file already exists. Do you want to overwrite it?");
        // The refusal as "caption|text"; else the question.
        const QString reason = QString::fromLocal8Bit(std::strerror(refused));
        const QString told =
            refused != 0 ? tavo::testing::NameRefusedMessage(earlier.File(refusedFile), reason) : question;
        // The refusal comes at once, no question before it, and the dialog
        // again; else the question, and nothing more.
        recordOverEarlier(sim, earlier, refused, asRoot, [&] {
            QStringList asked;
            for (const auto& a : dialogs->asked)
                asked << a.kind + u':' + (a.kind == u"save" ? QString() : a.text);
            QStringList expected{QStringLiteral("save:"), QStringLiteral("message:") + told.section(u'|', -1)};
            if (refused != 0)
                expected << QStringLiteral("save:");
            QCOMPARE(asked, expected);
            if (refused != 0)
                QCOMPARE(dialogs->Messages(true).value(0), told);
        });
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!program->frame->ChannelWindow(1));
        QCOMPARE(messages(), (QStringList{told.section(u'|', -1), QStringLiteral("Really close data channel 1?")}));
        QVERIFY(isRecording(recorded + QStringLiteral("_11.csv")));
        if (refused != 0) {
            QCOMPARE(earlier.Changed(), QString());
            QCOMPARE(earlier.Entries(), entries);
        } else {
            QCOMPARE(earlier.Changed({first}), QString());
            QStringList expected = entries;
            if (!expected.contains(first))
                expected << first;
            expected.sort();
            QCOMPARE(earlier.Entries(), expected);
        }
    }
};

int main(int argc, char** argv)
{
    return RunChannelWindowTest<ChannelWindowEarlierRecordingTest>(argc, argv);
}

#include "ChannelWindowEarlierRecordingTest.moc"
