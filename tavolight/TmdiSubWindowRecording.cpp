// The channel window's connection and recording: the channel's side of the
// window, the connect button, the recording start, the update tick with its
// time-out and saves, the file parts, and the series labels.

#include "tavolight/TmdiSubWindow.h"

#include "tavolight/CLanguage.h"
#include "tavolight/LabelsFile.h"
#include "tavolight/PanelFrames.h"
#include "tavolight/RecordingCycle.h"
#include "tavolight/TfrmIdentification.h"
#include "tavolight/TfrmPanelLight.h"
#include "tavolight/TfrmSerialNumber.h"
#include "tavolight/WindowTables.h"

#include "devlink/CRS232.h"
#include "devlink/CRS485.h"
#include "devlink/CTCPIP.h"
#include "devlink/LightReplies.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingTexts.h"

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "platform/chart/ChartSeriesList.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

namespace tavolight {
namespace {

// The built-in series titles: a text number of the language table, or the
// title itself.
struct DefaultTitle {
    int text;
    const char* title;
};
// Default title per series, used by ApplyLabels when Labels.txt is not complete: entry i titles
// series i. A text of -1 means the literal title is used; any other value is looked up in the
// current language's table.
constexpr DefaultTitle kDefaultTitles[TmdiSubWindow::kSeriesCount] = {
    {TextId::SeriesTJacket, nullptr},
    {TextId::SeriesTProcess, nullptr},
    {TextId::SeriesSetpoint, nullptr},
    {-1, "HT"},
    {-1, "TC [°C]"},
    {-1, "T1"},
    {-1, "T0"},
    {-1, "V"},
    {TextId::SeriesHeating, nullptr},
    {-1, "F [%]"},
    {-1, "I"},
    {-1, "TU [°C]"},
    {-1, "TX0"},
    {-1, "TX1"},
    {-1, "AIF_In [%]"},
    {-1, "AIF_Out"},
    {-1, "AIF_Out2"},
    {-1, "AIF_Out3"},
    {-1, "PoKo"},
    {-1, "ECS"},
    {TextId::SeriesSpeed, nullptr},
    {TextId::SeriesPressure, nullptr},
    {-1, "A"},
    {-1, "B"},
};

// Index of the series whose marks stay visible during recording. The marks carry the labels passed
// to each point, such as the new-recording or timeout mark from CheckTimeout.
constexpr int kSetpointSeries = 2;

}  // namespace

// ---------------------------------------------------------------- the channel's side

void TmdiSubWindow::PrepareUpdateTimer(int, int updateSeconds)
{
    // A non-positive update time falls back to 5 seconds. TimeStep then sets the tick interval,
    // the timeout limit and when saves are due.
    TimeStep = updateSeconds > 0 ? updateSeconds : 5;
}

void TmdiSubWindow::SetLimits(double lower, double upper)
{
    LowerLimitValue = lower;
    UpperLimitValue = upper;
}

void TmdiSubWindow::SetSerialNumber(qint32 serial)
{
    SerialNumber = serial;
    // Once the number is known, MakeRecordingFileName no longer asks for it in a dialog.
    SerialNumberKnown = true;
}

void TmdiSubWindow::ShowDeviceLine(const QString& line, const QString& infoCaption)
{
    // The cleaned device line goes to the connection log, to the graph's first title line and to
    // the info log. SetPartTitle keeps that first title line when it rewrites the others.
    const QString clean = CleanDeviceName(line);
    memConnections->appendPlainText(clean);
    graDataGraph->SetFirstTitleLine(clean);
    memInfo->appendPlainText(infoCaption);
    memInfo->appendPlainText(clean);
}

void TmdiSubWindow::ShowSeriesForReply(int replyType, int tag, bool shown)
{
    // A series needs a Tag of at least 1 to receive points in tmrDataUpdateTimer and to join the
    // Visible group in PrepareRecordingGraph. So the reply types handled here decide which series
    // get drawn. Reply types not listed change nothing.
    auto set = [this, tag, shown](std::initializer_list<int> series) {
        for (int i : series) {
            graDataGraph->Series(i)->SetTag(tag);
            graDataGraph->Series(i)->SetShowInLegend(shown);
        }
    };
    switch (replyType) {
    case 0: set({0, 1, 2}); break;
    case 2: set({4, 5, 6}); break;
    case 3: set({3, 7, 8, 9, 10, 14}); break;
    case 4: set({11, 12, 13}); break;
    case 5:
        set({15, 18, 19});
        // The C reply's second and third analog outputs are not drawn.
        for (int i : {16, 17}) {
            graDataGraph->Series(i)->SetTag(0);
            graDataGraph->Series(i)->SetShowInLegend(false);
        }
        break;
    case 7: set({20, 21}); break;
    default: break;
    }
}

tavo::IIdentificationWindow* TmdiSubWindow::CreateIdentificationWindow(int windowNumber)
{
    // The frame owns the window while it is shown.
    auto* window = new TfrmIdentification(m_host.DialogOwner());
    // The window number is kept in the window's Tag.
    window->Tag = windowNumber;
    return window;
}

void TmdiSubWindow::DestroyIdentificationWindow(tavo::IIdentificationWindow* window)
{
    // Only a TfrmIdentification is deleted, and deleteLater defers this to the event loop. Any
    // other implementation passed in is left alone.
    if (auto* w = dynamic_cast<TfrmIdentification*>(window))
        w->deleteLater();
}

void TmdiSubWindow::ShowMessage(const QString& text, const QString& caption)
{
    // The link asks for a few notices our language table has no text for;
    // an empty box would only stop the user.
    if (text.trimmed().isEmpty())
        return;
    tavo::Dialogs().Message(this, caption, text, tavo::MsgIcon::Error, {QStringLiteral("OK")});
}

// ---------------------------------------------------------------- connect

void TmdiSubWindow::cmdEstablishConnectionClick()
{
    // The tag is the window number, which also indexes the global channel table g_Channel.
    const int n = m_tag;
    NotConnected = false;
    // Settings are written before any channel is built, so the channel's ReadSettings below sees
    // the current ones.
    m_host.WriteSettings(*this);
    // A failed connection sets ChannelStopped. That channel is stopped with code 2 and deleted
    // here, so the next block always builds a fresh one.
    if (ChannelStopped) {
        ChannelStopped = false;
        if (m_channel)
            m_channel->Stop(2);
        DeleteChannel();
    }
    const QString kind = cmbInterface->currentText();
    // During a recording the existing channel is kept. Otherwise a new channel matching the
    // interface combo's text replaces it, and unknown interface text returns before anything is
    // opened.
    if (!Recording) {
        DeleteChannel();
        if (kind == QStringLiteral("RS232"))
            m_channel = std::make_unique<tavo::CRS232>(n, *m_language, *this);
        else if (kind == QStringLiteral("TCP/IP"))
            m_channel = std::make_unique<tavo::CTCPIP>(n, *m_language, *this);
        else if (kind == QStringLiteral("RS485"))
            m_channel = std::make_unique<tavo::CRS485>(n, *m_language, *this);
        else
            return;
        // The global table points at the channel this window owns through m_channel.
        tavo::g_Channel[n] = m_channel.get();
    }
    memConnections->clear();
    memInfo->clear();
    // Bad settings give the input-mask error box. The window returns to the not-connected state
    // without its channel.
    if (!m_channel || !m_channel->ReadSettings()) {
        tavo::Dialogs().Message(this, Text(TextId::CaptionError), Text(TextId::MsgInputMaskError), tavo::MsgIcon::Error,
                                {QStringLiteral("OK")});
        NotConnected = true;
        DeleteChannel();
        return;
    }
    if (!m_channel->Open()) {
        // The channel has said why.
        NotConnected = true;
        DeleteChannel();
        return;
    }
    // Resume only starts the opened channel; nothing here waits for the connection to come up.
    m_channel->Resume();
}

void TmdiSubWindow::OnConnectionResult(int windowNumber, bool established)
{
    const int n = windowNumber;
    if (m_closed)
        return;
    // On failure the logs are cleared and the channel is stopped with code 1 but kept.
    // ChannelStopped makes the next connect click delete it and build a new one.
    if (!established) {
        memConnections->clear();
        memInfo->clear();
        NotConnected = true;
        ChannelStopped = true;
        if (m_channel)
            m_channel->Stop(1);
        return;
    }
    // MakeRecordingFileName runs modal dialogs during which the window can be deleted or closed.
    // The QPointer and m_closed are checked after it before any member is touched.
    QPointer<TmdiSubWindow> self(this);
    const bool named = MakeRecordingFileName(n);
    if (!self || m_closed || !m_channel)
        return;
    // Without a name the recording does not start: the connection ends
    // as one that failed.
    if (!named) {
        // Without a name the failure branch above runs, with the same state as a refused
        // connection.
        OnConnectionResult(n, false);
        return;
    }
    LockConnectionSettings();
    // With Recording set, a later connect click reuses this channel instead of building a new one.
    Recording = true;
    PrepareRecordingGraph(n);
    // PrepareRecordingGraph has just rebuilt the Visible group, so the list is attached to the new
    // group.
    clbDataGraph->Attach(graDataGraph, QStringLiteral("Visible"));

    const int slave = m_channel->GetSlaveAddress();
    const QByteArray g = ReadGFrame(slave);
    const QByteArray c = ReadCFrame(slave);
    // The G and C request frames for the channel's slave address are handed to the channel as its
    // pending command pair, with the G reply's expected length.
    m_channel->SetPendingCommand(g, int(g.size()), c, int(c.size()), n, kGReplyLength);

    // FileBaseName becomes FileBaseNameOf's result for titles, while FilePath keeps the path that
    // saves and part names are built from.
    FileBaseName = FileBaseNameOf(FileBaseName);
    memInfo->appendPlainText(Text(TextId::InfoFileName));
    memInfo->appendPlainText(QDir::toNativeSeparators(RecordingFileName));
    memInfo->appendPlainText(Text(TextId::InfoSerialNumber));
    memInfo->appendPlainText(QString::number(SerialNumber));
    FilePart = 1;
    SetPartTitle();
    if (m_panel)
        m_panel->show();
    m_host.EnableCommand(tavo::MainCommand::mnuControlPanel, true);
    m_host.SetCommandImageIndex(tavo::MainCommand::mnuControlPanel, -1);

    // StartRecordingGraph runs the first tick at once, and a save in that tick may end with the
    // window gone. The timer is started only after the check below.
    StartRecordingGraph(n);
    if (!self || m_closed)
        return;
    cmdEstablishConnection->setEnabled(false);
    // From here tmrDataUpdateTimer runs every TimeStep seconds, as set up in
    // PrepareRecordingGraph.
    tmrDataUpdate->start();
    if (ProgrammerMode)
        StartProgrammer();
    if (m_channel)
        m_channel->RestartTransceiver(n);
    m_host.SetLastActivated(-1);
    UpdateChannelFlag(n, true);
    tabDataControl->setCurrentWidget(tabDataGraph);
}

bool TmdiSubWindow::MakeRecordingFileName(int windowNumber)
{
    // Any name held for an earlier recording is released before a new one is taken.
    ReleaseRecordingName();
    QPointer<TmdiSubWindow> self(this);
    if (!SerialNumberKnown) {
        TfrmSerialNumber dialog(m_host.DialogOwner());
        dialog.setWindowTitle(Text(TextId::CaptionNotice));
        dialog.txtSerialNumber->setText(Text(TextId::PromptSerialNumber));
        // exec runs a nested event loop, so the window may be destroyed while the dialog is open.
        dialog.exec();
        if (!self)
            return false;
        SerialNumber = dialog.GetSerialNumber();
        SerialNumberKnown = true;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    bool defaultRefused = false;
    for (;;) {
        // The proposed name is the serial number, or "default" when the number is 0.
        const QString proposed = SerialNumber != 0 ? QString::number(SerialNumber) : QStringLiteral("default");
        const QString chosen = tavo::Dialogs().SaveFileName(this, m_host.RecordingSaveTitle(),
                                                            QDir(documents).filePath(proposed),
                                                            m_host.RecordingSaveFilter());
        if (!self)
            return false;
        if (chosen.isEmpty()) {
            // A name of its own, never one an earlier recording has, taken
            // at once so that no other recorder takes it before the first
            // save. Where none can be made, the user is told and may choose
            // a folder; cancelled again, nothing is recorded.
            if (defaultRefused)
                return false;
            QString path;
            if (TakeDefaultRecordingName(documents, windowNumber, &path)) {
                // FilePath and FileBaseName both hold the default name's path, and
                // RecordingFileName names part 1 of it.
                FilePath = FileBaseName = path;
                RecordingFileName = RecordingPartFileName(FilePath, windowNumber, 1);
                return true;
            }
            if (!self)
                return false;
            // No default name could be made, so the loop shows the save dialog once more.
            defaultRefused = true;
            continue;
        }
        // The chosen name without its .csv extension becomes the base of every part name.
        FilePath = FileBaseName = StripCsvExtension(chosen);
        RecordingFileName = RecordingPartFileName(FilePath, windowNumber, 1);
        // Every part the recording may write counts: after 12 hours the
        // next one follows without a question. A name with nothing there
        // is taken at once, and a name that cannot be created or that
        // another recording writes is told now, not when the first save
        // fails.
        const QStringList csv{QStringLiteral(".csv")};
        // If the name cannot be taken, the loop asks again. The function only returns from inside
        // the loop.
        const bool taken = TakeTypedRecordingName(FilePath + QStringLiteral(".csv"), windowNumber, csv, csv);
        if (!self)
            return false;
        if (taken)
            return true;
    }
}

void TmdiSubWindow::PrepareRecordingGraph(int windowNumber)
{
    tavo::Chart& chart = *graDataGraph;
    // Only the first three series start active.
    for (int i = 0; i < kSeriesCount; ++i)
        chart.Series(i)->SetActive(i < 3);
    cmdEstablishConnection->setEnabled(false);
    // Recording shows the graph, info, options and status pages and hides the functions page.
    for (QWidget* page : {tabDataGraph, tabDataInfo, tabDataOptions, tabDataStatus})
        tabDataControl->setTabVisible(tabDataControl->indexOf(page), true);
    tabDataControl->setTabVisible(tabDataControl->indexOf(tabFunctions), false);
    tavo::ChartAxis& bottom = chart.BottomAxis();
    bottom.SetIncrement(tavo::kOneSecond);
    bottom.SetAutomaticMaximum(true);
    bottom.SetAutomatic(false);
    for (int i = 0; i < kSeriesCount; ++i)
        chart.Series(i)->Clear();

    // Series 0-21 plot the channel's values; series 22 and 23 have none.
    const tavo::CChannel* channel = GetChannel(windowNumber);
    // Each series index maps through kSeriesValueIndex to an entry of the channel's Values. The
    // tick reads through these pointers and plots 0.0 where a pointer is null. Without a channel,
    // or for series past the table, every pointer stays null.
    m_valueSource.fill(nullptr);
    for (size_t i = 0; i < tavo::kSeriesValueIndex.size(); ++i)
        m_valueSource[i] = channel ? &channel->Values[size_t(tavo::kSeriesValueIndex[i])] : nullptr;

    for (int i = 0; i < kSeriesCount; ++i) {
        tavo::ChartSeries* s = chart.Series(i);
        // Marks are hidden on every series and then shown on the setpoint series alone, with its
        // own back colour. Timeout and new-recording labels therefore appear only there.
        s->SetMarksBackColor(0x0000FF);
        s->SetMarksClip(true);
        s->SetMarksVisible(false);
    }
    chart.Series(kSetpointSeries)->SetMarksBackColor(0x80FFFF);
    chart.Series(kSetpointSeries)->SetMarksVisible(true);
    chkError->setChecked(false);
    chkLabel->setChecked(true);
    // Counts ticks since the last save, compared by SaveDue in the tick.
    SamplesSinceSave = 0;
    // With TimeStep 5 the timer is set to ScaledMs(5000).
    tmrDataUpdate->setInterval(tavo::ScaledMs(TimeStep * 1000));
    bottom.SetDateTime(true);
    bottom.SetDateTimeFormat(QStringLiteral("hh:nn:ss"));
    for (int i = 0; i < kSeriesCount; ++i)
        chart.Series(i)->SetXDateTime(true);
    g_WindowActive[windowNumber] = true;
    for (tavo::ChartAxis* axis : {&chart.LeftAxis(), &chart.RightAxis()}) {
        axis->SetMinimumOffset(4);
        axis->SetMaximumOffset(4);
    }
    // The Visible group is rebuilt from the series whose Tag is above 0, as ShowSeriesForReply set
    // them before this call.
    chart.ClearSeriesGroups();
    VisibleGroup = chart.AddSeriesGroup(QStringLiteral("Visible"));
    for (int i = 0; i < kSeriesCount; ++i)
        if (chart.Series(i)->Tag() > 0)
            VisibleGroup->Add(chart.Series(i));
    HookSeriesMouseEnter();
}

void TmdiSubWindow::StartRecordingGraph(int)
{
    const double now = tavo::NowDays();
    // StartPart sets the part's start time, its monotonic start and the saved-point counters to a
    // fresh state.
    StartPart(now);
    FilePart = 1;
    ProgramStarted = false;
    tavo::Chart& chart = *graDataGraph;
    for (int i = 0; i < kSeriesCount; ++i)
        chart.Series(i)->Clear();
    // TickCount 0 makes the first CheckTimeout log that the recording started.
    TickCount = 0;
    SetAxisRange(chart.BottomAxis(), StoredAxes[1], StoredAxes[0]);
    chkAutomaticScale->setChecked(true);
    const double today = std::floor(now);
    // Index 1 plots wall-clock time in days, so TimeOrigin is 0. Otherwise x counts from midnight.
    // Starting at 14:30, now is today + 0.6042 and TimeOrigin is 0.6042. A point one hour later
    // then lies at today + 0.0417 and is labelled 01:00:00.
    if (cmbTimeAxisStyle->currentIndex() == 1) {
        SetAxisRange(chart.BottomAxis(), now, now);
        StoredAxes[0] = StoredAxes[1] = now;
        TimeOrigin = 0;
        AbsoluteTimeAxis = true;
    } else {
        // Points lie at the start's date plus the time gone by, so the
        // labels count from 00:00:00.
        SetAxisRange(chart.BottomAxis(), today, today);
        TimeOrigin = now - today;
        AbsoluteTimeAxis = false;
    }
    chart.BottomAxis().SetExactDateTime(true);
    // The first point is taken now instead of one interval later.
    tmrDataUpdateTimer();
}

// ---------------------------------------------------------------- the tick

void TmdiSubWindow::AddLogLine(const QString& text)
{
    const double now = tavo::NowDays();
    // The text follows the time with no separator, so callers begin it with a space, as "
    // Timeout!" does.
    memSerialData->appendPlainText(tavo::DateToStr(now) + u' ' + tavo::TimeToStr(now) + text);
}

QString TmdiSubWindow::CheckTimeout(int windowNumber)
{
    QString label;
    // -1 means a timeout has been reported and its message not yet confirmed, so counting stops.
    // tmrMessageTimer sets it back to 0 after the user's OK.
    if (TicksWithoutReply != -1)
        ++TicksWithoutReply;
    // Below the limit from TimeoutTicks(TimeStep), only the first tick of a recording adds
    // anything. It logs the start and returns the new-recording mark when series 0 already has
    // points.
    if (TicksWithoutReply < TimeoutTicks(TimeStep)) {
        if (TickCount == 0) {
            AddLogLine(Text(TextId::LogRecordingStarted));
            if (!graDataGraph->Series(0)->IsEmpty())
                label = Text(TextId::MarkNewRecording);
        }
        return label;
    }
    TicksWithoutReply = -1;
    tavo::CChannel* channel = GetChannel(windowNumber);
    // LinkClosed 1 marks the channel's link closed until the message is confirmed.
    if (channel)
        channel->LinkClosed = 1;
    AddLogLine(QStringLiteral(" Timeout!"));
    const double now = tavo::NowDays();
    // Without a channel the slave shown is 1. The message is only prepared here; tmrMessage shows
    // it outside the tick, and the returned timeout mark labels this tick's points.
    PendingMessage = QStringLiteral("Channel: %1 Slave: %2 Date: %3\r\n%4")
                         .arg(windowNumber)
                         .arg(channel ? channel->GetSlaveAddress() : 1)
                         .arg(tavo::DateTimeToStr(now), Text(TextId::MsgCommunicationErrors));
    tmrMessage->start();
    return Text(TextId::MarkTimeout);
}

void TmdiSubWindow::tmrMessageTimer()
{
    // The message timer fires once per start.
    tmrMessage->stop();
    // Not over the close's boxes: it comes where the user keeps the window.
    if (Closing()) {
        // The held message is kept for the window to show once the close is given up.
        MessageHeld = true;
        return;
    }
    QPointer<TmdiSubWindow> self(this);
    tavo::Dialogs().Message(this, QString::fromLatin1(kApplicationTitle), PendingMessage,
                            tavo::MsgIcon::None, {QStringLiteral("OK")});
    if (!self)
        return;
    // After OK, timeout counting restarts and the link is marked open again.
    TicksWithoutReply = 0;
    if (tavo::CChannel* channel = GetChannel(m_tag))
        channel->LinkClosed = 0;
}

bool TmdiSubWindow::SaveRecording(bool timed)
{
    QPointer<TmdiSubWindow> self(this);
    // While the host saves under the window's own name, the save command is disabled. The file
    // written is FilePath plus .csv.
    m_host.SetSaveToOwnName(true);
    EnableSaveCommand(false);
    SaveFileName = FilePath + QStringLiteral(".csv");
    QString failure;
    // Only timed saves collect a failure text; other saves pass nullptr, so no message is built
    // here for them.
    const bool written = m_host.FileSave1Execute(*this, m_tag, timed ? &failure : nullptr);
    m_host.SetSaveToOwnName(false);
    if (!self)
        return false;
    EnableSaveCommand(true);
    // Series 0's point count stands for the part. After a successful save every current point
    // counts as saved, and UnsavedSince moves to now.
    const int points = graDataGraph->Series(0)->Count();
    if (written) {
        PointsSaved = points;
        UnsavedSince = tavo::NowDays();
    }
    // A message shown inside the tick would hold the tick's timer, and with
    // it the recording, until the user is back to press OK.
    if (!failure.isEmpty()) {
        // The failure text adds the unsaved points and the time since when they are unsaved. With
        // 120 points and 100 saved, it reports 20.
        failure += u'\n'
                   + tavo::RecordingText(tavo::RecordingTextId::PointsNotSaved, m_host.Language())
                         .arg(points - PointsSaved)
                         .arg(tavo::DateTimeToStr(UnsavedSince));
        // singleShot with this as context runs the box after the tick returns and drops it if the
        // window is destroyed first.
        QTimer::singleShot(0, this, [this, failure] {
            tavo::Dialogs().Error(this, Text(TextId::CaptionFileError), failure);
        });
    }
    return written;
}

void TmdiSubWindow::StartPart(double now)
{
    FileStartTime = now;
    PartStartSeconds = tavo::MonotonicSeconds();
    PointsSaved = 0;
    UnsavedSince = now;
    // A new part starts with no failed save pending.
    PartSaveFailed = false;
}

void TmdiSubWindow::tmrDataUpdateTimer()
{
    const int n = m_tag;
    if (m_closed)
        return;
    // No window messages run here: the tick must not see the window closed
    // under it.
    if (tavo::CChannel* channel = GetChannel(n))
        channel->PollRequest = 1;
    const QString label = CheckTimeout(n);
    tavo::Chart& chart = *graDataGraph;
    tavo::ChartSeries* first = chart.Series(0);
    // Zooming is allowed only once series 0 has more than 5 points.
    chart.SetZoomAllowed(first->Count() > 5);

    tavo::ChartAxis& bottom = chart.BottomAxis();
    // When the shown span reaches TimeWindowSpan under automatic scaling, the axis shows only the
    // last TimeWindowSpan, unless the user zoomed or the time window is off. Otherwise automatic
    // scaling fits series 0's first to last x.
    if (bottom.Maximum() - bottom.Minimum() >= TimeWindowSpan && chkAutomaticScale->isChecked() && !Zoomed
        && chkTimeWindow->isChecked() && !first->IsEmpty()) {
        SetAxisRange(bottom, bottom.Maximum() - TimeWindowSpan, bottom.Maximum());
        bottom.SetAutomatic(false);
        bottom.SetAutomaticMaximum(true);
    } else if (chkAutomaticScale->isChecked() && !first->IsEmpty()) {
        SetAxisRange(bottom, first->FirstX(), first->LastX());
        bottom.SetAutomatic(false);
        bottom.SetAutomaticMaximum(true);
    }

    // TimeOrigin is 0 on an absolute axis, so x is wall time. On a relative axis it is midnight
    // plus the time gone by since the part started.
    const double x = tavo::NowDays() - TimeOrigin;
    for (int i = 0; i < kSeriesCount; ++i) {
        tavo::ChartSeries* s = chart.Series(i);
        if (s->Tag() < 1)
            continue;
        // Every tagged series gets a point at the same x, with this tick's label; a series without
        // a value source gets 0.0.
        s->Add(x, m_valueSource[size_t(i)] ? *m_valueSource[size_t(i)] : 0.0, label);
    }
    ++SamplesSinceSave;
    const bool saveDue = SaveDue(SamplesSinceSave, TimeStep);
    // A part whose save failed is not dropped: it stays, its points in the
    // window, and its change is tried again with the next timed save (not
    // at every tick) until a save writes it.
    const bool newPart = NewPartDue(tavo::MonotonicSeconds() - PartStartSeconds) && (saveDue || !PartSaveFailed);
    // While the window closes, the close's own save stands for them: the
    // saves due come once the user kept the window.
    if ((newPart || saveDue) && !SavingToClose()) {
        QPointer<TmdiSubWindow> self(this);
        const bool saved = SaveRecording(true);
        if (!self || m_closed)
            return;
        if (newPart) {
            PartSaveFailed = !saved;
            // Only a written save starts the next part, so no unsaved points are cleared.
            if (saved)
                StartNewRecordingFile(false);
        }
        // The sample count restarts after every attempt, whether or not the save was written.
        SamplesSinceSave = 0;
    }
    ++TickCount;
    // Axis alignment follows each tick's new points when the matching check box is set.
    if (chkAutomaticScaleY->isChecked())
        AlignLeftAxis(n);
    if (chkAutomaticScaleY2->isChecked())
        AlignRightAxis(n);
}

void TmdiSubWindow::SetPartTitle()
{
    // The part name uses FileBaseName and the current FilePart. The first title line, the device
    // line from ShowDeviceLine, is kept; an empty list gives an empty first line.
    const QString partName = RecordingPartFileName(FileBaseName, m_tag, FilePart);
    const QString first = graDataGraph->TitleLines().value(0);
    graDataGraph->SetTitleLines({first, Text(TextId::TitleFileName) + FileBaseNameOf(partName),
                                 Text(TextId::InfoSerialNumber) + QString::number(SerialNumber)});
}

void TmdiSubWindow::StartNewRecordingFile(bool)
{
    const double now = tavo::NowDays();
    // The new part's start time is this call's now, and FilePart counts up from 1.
    StartPart(now);
    ++FilePart;
    // The timer stops while the series and logs are cleared, so no tick adds points to a
    // half-reset part.
    tmrDataUpdate->stop();
    tavo::Chart& chart = *graDataGraph;
    for (int i = 0; i < kSeriesCount; ++i)
        chart.Series(i)->Clear();
    memSerialData->clear();
    memInfo->clear();
    memProtocol->clear();
    memInfo->appendPlainText(Text(TextId::InfoFileName));
    memInfo->appendPlainText(
        QDir::toNativeSeparators(RecordingPartFileName(FilePath, m_tag, FilePart)));
    memInfo->appendPlainText(Text(TextId::InfoSerialNumber));
    memInfo->appendPlainText(QString::number(SerialNumber));
    SetPartTitle();
    const double today = std::floor(now);
    // The axis style chosen at the recording's start is kept. On a relative axis TimeOrigin is the
    // new part's start since midnight, so the part's labels count from 00:00:00 again.
    if (AbsoluteTimeAxis) {
        SetAxisRange(chart.BottomAxis(), now, now);
        TimeOrigin = 0;
    } else {
        SetAxisRange(chart.BottomAxis(), today, today);
        TimeOrigin = FileStartTime - today;
    }
    chart.Repaint();
    tmrDataUpdate->start();
}

// ---------------------------------------------------------------- series labels

void TmdiSubWindow::ApplyLabels(const QString& deviceName, int windowNumber)
{
    // The labels can be applied to another channel's window; a window number with no open window
    // changes nothing.
    TmdiSubWindow* w = windowNumber == m_tag ? this : m_host.ChannelWindow(windowNumber);
    if (!w)
        return;
    const int language = m_language->Language();
    tavo::Chart& chart = *w->graDataGraph;
    // Labels.txt is read again from the launch folder at every call.
    const SeriesLabels labels = ReadLabelsFile(QDir(g_LaunchFolder).filePath(QStringLiteral("Labels.txt")));
    if (labels.Complete) {
        // In German, entries 1 to 24 title series 0 to 23. Otherwise entries 26 to 47 title series
        // 0 to 21, so k = 1 reads entry 26, and series 22 and 23 keep their titles.
        if (language == CLanguage::kGerman) {
            for (int k = 1; k <= 24; ++k)
                chart.Series(k - 1)->SetTitle(labels.Series[k]);
        } else {
            for (int k = 1; k <= 22; ++k)
                chart.Series(k - 1)->SetTitle(labels.Series[25 + k]);
        }
        chart.LeftAxis().SetTitle(labels.LeftAxis(language));
        w->edTempAxisLabel->setText(labels.LeftAxis(language));
        chart.RightAxis().SetTitle(labels.RightAxis(language));
        w->edPowerAxisLabel->setText(labels.RightAxis(language));
    } else {
        // Without a complete labels file every series takes its title from kDefaultTitles.
        for (int i = 0; i < kSeriesCount; ++i) {
            const DefaultTitle& d = kDefaultTitles[i];
            chart.Series(i)->SetTitle(d.text >= 0 ? m_language->GetCurrentText(d.text) : QString::fromUtf8(d.title));
        }
        chart.LeftAxis().SetTitle(m_language->GetCurrentText(TextId::AxisTemperature));
        w->edTempAxisLabel->setText(m_language->GetCurrentText(TextId::AxisTemperature));
        chart.RightAxis().SetTitle(m_language->GetCurrentText(TextId::AxisIncrement));
        w->edPowerAxisLabel->setText(m_language->GetCurrentText(TextId::AxisIncrement));
    }
    // The legend measures its titles again.
    w->LongestSeriesTitle.clear();
    w->LegendWidth = 0;
    // The cleaned name goes to the target window's DeviceText. The panel's label field and that
    // channel's button show it too.
    const QString name = CleanDeviceName(deviceName);
    w->DeviceText = name;
    if (m_panel) {
        m_panel->edChannelLabel->setText(name);
        if (TChannelButton* b = m_panel->ChannelButton(windowNumber))
            b->setText(name);
    }
}

void TmdiSubWindow::ApplySeriesLabels(const QString& deviceName, int windowNumber)
{
    // Only forwards to ApplyLabels.
    ApplyLabels(deviceName, windowNumber);
}

}  // namespace tavolight
