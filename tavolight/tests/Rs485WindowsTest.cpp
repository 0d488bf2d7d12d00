// Several RS485 channel windows in the real frame on one RS485 line: the
// simulated unit answers slaves 1-3 on one pseudo-terminal. The record
// command allows one window; the further windows are made as it makes the
// first. Offscreen, with the time constants shortened by the clock's
// scale; every wait is a bound on an outcome, never a measured time.

#include "tavolight/TfrmIdentification.h"
#include "tavolight/tests/LightProgram.h"

#include "UnitSimulatorThread.h"
#include "devlink/CChannel.h"
#include "devlink/CQuelmarProtocol.h"
#include "devlink/SharedSerialPort.h"
#include "devlink/UnitFrames.h"

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"

#include <QComboBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tavolight;
using tavolight::test::LightProgram;

namespace {

constexpr int kBound = 30000;

QByteArray hex4(int value) { return QByteArray::number(value, 16).toUpper().rightJustified(4, '0'); }

// Slave k: its own name, serial number and internal temperature k x 10.
tavo::SimUnit unitFor(int slave)
{
    tavo::SimUnit unit;
    unit.DeviceName = QStringLiteral("Unistat %1").arg(slave);
    unit.SerialNumber = 1000 + slave;
    unit.ReplyData["G"] = "O0" + QByteArray("07D0") + hex4(slave * 1000) + "0960";
    return unit;
}

// The first fault in what crossed the line: a frame that is not one whole
// frame, or a frame sent while an answered one still waited for its reply.
QString firstInterleaving(const QList<tavo::SimWireEvent>& wire)
{
    for (int i = 0; i < wire.size(); ++i) {
        const tavo::SimWireEvent& e = wire[i];
        if (e.FromUnit)
            continue;
        const QByteArray body = e.Bytes.left(e.Bytes.size() - 3);
        if (!e.Bytes.startsWith("[M") || !e.Bytes.endsWith('\r') ||
            body + tavo::HexByte(tavo::ByteSum(body)) + "\r" != e.Bytes)
            return QStringLiteral("not one whole frame: ") + QString::fromLatin1(e.Bytes);
        if (e.Answered && i + 1 < wire.size() && !wire[i + 1].FromUnit)
            return QStringLiteral("%1 went out while %2 waited for its reply")
                .arg(QString::fromLatin1(wire[i + 1].Bytes), QString::fromLatin1(e.Bytes));
    }
    return {};
}

// Frames sent to a slave after the given event index.
int framesTo(const QList<tavo::SimWireEvent>& wire, int slave, qsizetype from = 0)
{
    int count = 0;
    for (qsizetype i = from; i < wire.size(); ++i)
        if (!wire[i].FromUnit && wire[i].Bytes.mid(2, 2).toInt() == slave)
            ++count;
    return count;
}

// Presses OK in every identification window as soon as it offers it.
class UserAtTheWindows : public QObject {
public:
    explicit UserAtTheWindows(QWidget* frame) : m_frame(frame)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (TfrmIdentification* w : m_frame->findChildren<TfrmIdentification*>())
                if (w->bitOK->isEnabled() && !w->IsConfirmed())
                    w->bitOK->click();
        });
        m_timer.start();
    }

private:
    QWidget* m_frame;
    QTimer m_timer;
};

}  // namespace

class Rs485WindowsTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_files;
    std::unique_ptr<tavo::UnitSimulatorThread> sim;
    std::unique_ptr<tavo::ScriptedDialogs> dialogs;
    std::unique_ptr<LightProgram> program;
    std::unique_ptr<UserAtTheWindows> user;

    TfrmMainWindow& frame() { return *program->frame; }

    // Window 1 from the record command, further windows as it makes them.
    TmdiSubWindow* window(int n)
    {
        if (TmdiSubWindow* w = frame().ChannelWindow(n))
            return w;
        frame().CreateChannelWindow(QStringLiteral("Channel %1").arg(n), n);
        TmdiSubWindow* w = frame().ChannelWindow(n);
        w->SetUpRecordLayout();
        frame().SetWindowOpen(n, true);
        frame().PrepareWindow(n);
        return w;
    }

    // RS485 chosen, the line's port picked from the list, the slave given
    // (0: the first the list offers), 3 s updates, the button pressed.
    TmdiSubWindow* connectWindow(int n, int slave)
    {
        TmdiSubWindow* w = window(n);
        w->cmbInterface->setCurrentIndex(w->cmbInterface->findText(QStringLiteral("RS485")));
        w->cmbInterfaceChange();
        const int port = w->cmbPort->findText(sim->PtyPath());
        if (port < 0)
            return nullptr;
        w->cmbPort->setCurrentIndex(port);
        w->cmbPortChange();
        if (slave > 0)
            w->cmbSlave->setCurrentIndex(w->cmbSlave->findText(QString::number(slave)));
        w->cmbActual->setCurrentIndex(0);
        // The windows' save dialogs come in the order their units answer:
        // one name for all, the window number tells the files apart.
        dialogs->AnswerFile(m_files.filePath(QStringLiteral("line")));
        w->cmdEstablishConnection->click();
        return w;
    }

    static double lastY(const TmdiSubWindow* w, int series)
    {
        const tavo::ChartSeries* s = w->graDataGraph->Series(series);
        return s->IsEmpty() ? -1e9 : s->YValue(s->Count() - 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // The settings the windows keep go into a private temporary folder
        // of the test's own, never the user's.
        qputenv("TAVO_TEMP", m_files.filePath(QStringLiteral("tmp")).toLocal8Bit());
        tavo::SetTimeScale(0.25);
    }

    void init()
    {
        sim = std::make_unique<tavo::UnitSimulatorThread>();
        QVERIFY(sim->Start(tavo::UnitSimulatorThread::Transport::Pty));
        for (int slave = 1; slave <= 3; ++slave)
            sim->Sim().SetUnit(slave, unitFor(slave));
        qputenv("TAVO_SERIAL_PORTS", sim->PtyPath().toLocal8Bit());
        dialogs = std::make_unique<tavo::ScriptedDialogs>();
        program = std::make_unique<LightProgram>(QStringLiteral("record"), QStringLiteral("en_US"),
                                                 m_files.path() + u'/');
        program->Start();
        user = std::make_unique<UserAtTheWindows>(program->frame.get());
    }

    void cleanup()
    {
        const QString line = sim->PtyPath();
        if (program && program->frame) {
            for (int n = 1; n <= kMaxChannel; ++n)
                if (TmdiSubWindow* w = frame().ChannelWindow(n))
                    w->SetCloseWithoutQuery(true);
            frame().close();
            LightProgram::FlushDeletes();
        }
        user.reset();
        program.reset();
        // Every window let go of the line.
        QCOMPARE(tavo::SharedSerialPort::Users(line), 0);
        sim.reset();
        dialogs.reset();
    }

    void threeWindowsShareOneLine()
    {
        TmdiSubWindow* w1 = connectWindow(1, 1);
        TmdiSubWindow* w2 = connectWindow(2, 2);
        QVERIFY(w1 && w2);
        QTRY_VERIFY_WITH_TIMEOUT(w1->Recording && w2->Recording, kBound);

        // The third window is offered the shared line even where the system
        // does not list it, and the slave numbers in use on it are missing
        // from its list.
        qputenv("TAVO_SERIAL_PORTS", "");
        TmdiSubWindow* w3 = window(3);
        w3->cmbInterface->setCurrentIndex(2);
        w3->cmbInterfaceChange();
        QVERIFY(w3->cmbPort->findText(sim->PtyPath()) >= 0);
        w3->cmbPort->setCurrentIndex(w3->cmbPort->findText(sim->PtyPath()));
        w3->cmbPortChange();
        QCOMPARE(w3->cmbSlave->count(), 28);
        QCOMPARE(w3->cmbSlave->currentText(), QStringLiteral("3"));
        QVERIFY(w3->cmbSlave->findText(QStringLiteral("1")) < 0 && w3->cmbSlave->findText(QStringLiteral("2")) < 0);
        QVERIFY(connectWindow(3, 0) == w3);
        QTRY_VERIFY_WITH_TIMEOUT(w3->Recording, kBound);
        QCOMPARE(tavo::SharedSerialPort::Users(sim->PtyPath()), 3);

        // Each window shows its own unit: name, serial number, its line and
        // its own values.
        for (int n = 1; n <= 3; ++n) {
            TmdiSubWindow* w = frame().ChannelWindow(n);
            QCOMPARE(w->GetChannel(n)->GetSlaveAddress(), n);
            QCOMPARE(w->SerialNumber, 1000 + n);
            QCOMPARE(w->DeviceText, QStringLiteral("Unistat %1").arg(n));
            QCOMPARE(w->graDataGraph->TitleLines().value(0),
                     QStringLiteral("Unistat %1 / ").arg(n) + w->GetChannel(n)->PortTextForLines());
            QVERIFY(w->GetChannel(n)->PortTextForLines().endsWith(QStringLiteral(" / SLAVE %1").arg(n)));
            QTRY_COMPARE_WITH_TIMEOUT(lastY(w, 0), n * 10.0, kBound);
        }
        // The connection page lists the recording windows' lines.
        w1->tabDataConnectionShow();
        QCOMPARE(w1->memConnections->toPlainText().split(u'\n').size(), 3);

        // One whole exchange at a time on the line.
        const QString fault = firstInterleaving(sim->Sim().Wire());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        // Closing window 2 saves its recording and leaves the line to the
        // other two, which poll on; unit 2 hears nothing more.
        w2->SetCloseWithoutQuery(true);
        frame().SubWindow(2)->close();
        LightProgram::FlushDeletes();
        QVERIFY(!frame().ChannelWindow(2));
        QVERIFY(QFile::exists(m_files.filePath(QStringLiteral("line_21.csv"))));
        QCOMPARE(tavo::SharedSerialPort::Users(sim->PtyPath()), 2);
        const qsizetype closedAt = sim->Sim().Wire().size();
        const int points1 = w1->graDataGraph->Series(0)->Count();
        const int points3 = w3->graDataGraph->Series(0)->Count();
        QTRY_VERIFY_WITH_TIMEOUT(w1->graDataGraph->Series(0)->Count() > points1 + 1 &&
                                     w3->graDataGraph->Series(0)->Count() > points3 + 1,
                                 kBound);
        const QList<tavo::SimWireEvent> wire = sim->Sim().Wire();
        QCOMPARE(framesTo(wire, 2, closedAt), 0);
        QVERIFY(framesTo(wire, 1, closedAt) > 0 && framesTo(wire, 3, closedAt) > 0);
        QCOMPARE(lastY(w1, 0), 10.0);
        QCOMPARE(lastY(w3, 0), 30.0);

        // With the last window closed the device is free again.
        for (int n : {1, 3}) {
            frame().ChannelWindow(n)->SetCloseWithoutQuery(true);
            frame().SubWindow(n)->close();
            LightProgram::FlushDeletes();
        }
        QCOMPARE(tavo::SharedSerialPort::Users(sim->PtyPath()), 0);
        QSerialPort port(sim->PtyPath());
        QVERIFY(port.open(QIODevice::ReadWrite));
    }

    void silentUnitFailsOnlyItsOwnWindow()
    {
        tavo::SimUnit silent = unitFor(2);
        silent.Silent = true;
        sim->Sim().SetUnit(2, silent);
        TmdiSubWindow* w1 = connectWindow(1, 1);
        TmdiSubWindow* w2 = connectWindow(2, 2);
        QVERIFY(w1 && w2);
        QTRY_VERIFY_WITH_TIMEOUT(w1->Recording, kBound);
        QTRY_VERIFY_WITH_TIMEOUT(w2->ChannelStopped, kBound);
        QVERIFY(w2->NotConnected && !w2->Recording);
        QTRY_COMPARE_WITH_TIMEOUT(lastY(w1, 0), 10.0, kBound);

        // The unit answers again: the next press deletes the stopped channel
        // and connects on the line window 1 still holds.
        sim->Sim().SetUnit(2, unitFor(2));
        QVERIFY(connectWindow(2, 2) == w2);
        QTRY_VERIFY_WITH_TIMEOUT(w2->Recording, kBound);
        QCOMPARE(w2->SerialNumber, 1002);
        QTRY_COMPARE_WITH_TIMEOUT(lastY(w2, 0), 20.0, kBound);
        QCOMPARE(tavo::SharedSerialPort::Users(sim->PtyPath()), 2);
        QVERIFY(w1->Recording);
    }
};

QTEST_MAIN(Rs485WindowsTest)
#include "Rs485WindowsTest.moc"
