/*
 * Builds the list's rows, one per SetChannel call, and keeps per-channel state that later calls
 * read back. The mode picks the row kind. The programmer row adds a start date, program and
 * status, and fills the detail fields from that channel. Texts and the current time come from the
 * functions given to the constructor.
 */
#include "tavolight/program/CalendarStartList.h"

#include "platform/DateTime.h"

#include "tavolight/TextId.h"

#include <algorithm>
#include <cmath>

namespace tavolight {

namespace {
const QString kNone = QStringLiteral("---");
}

CalendarStartList::CalendarStartList(std::function<QString(int)> text, std::function<double()> now)
    : m_Text(std::move(text)), m_Now(std::move(now))
{
}

int CalendarStartList::Index(int channel)
{
    // A channel outside 1..10 is clamped, e.g. 0 uses slot 0 and 12 uses slot 9, so State never
    // indexes past the array.
    return std::clamp(channel, 1, kChannels) - 1;
}

void CalendarStartList::Clear()
{
    m_Rows.clear();
    // -1 means no row is current. The channel states, and so their stored start dates, survive a
    // clear.
    CurrentItem = -1;
}

QString CalendarStartList::RowCaption(int channel, const QString& caption) const
{
    return m_Text(TextId::CalendarChannel) + QString::number(channel) + QStringLiteral(" - ") + caption;
}

void CalendarStartList::SetChannel(int channel, bool linkUp, bool secondFlag, const QString& programName,
                                   int programState, int mode)
{
    // An out-of-range channel adds no row and changes no state.
    if (channel < 1 || channel > kChannels)
        return;
    ChannelState& state = State(channel);
    state.LinkUp = linkUp;
    state.SecondFlag = secondFlag;
    state.ProgramName = programName;
    state.ProgramState = programState;
    state.Mode = mode;
    switch (mode) {
    case Recording:
        AddRow(channel, m_Text(TextId::MenuRecordData), m_Text(TextId::StatusNotAvailable));
        break;
    case View:
        AddRow(channel, m_Text(TextId::MenuView), m_Text(TextId::StatusNotAvailable));
        break;
    case Programmer:
        AddProgrammerRow(channel, programName, programState);
        break;
    case ProgramTool:
        AddRow(channel, QStringLiteral("TP Ventrix"), m_Text(TextId::StatusNotAvailable));
        break;
    default:
        AddRow(channel, m_Text(TextId::StatusNotUsed), m_Text(TextId::StatusNotAvailable));
        break;
    }
}

void CalendarStartList::AddRow(int channel, const QString& caption, const QString& firstColumn)
{
    m_Rows.push_back({RowCaption(channel, caption), false, {firstColumn, kNone, kNone}});
}

void CalendarStartList::AddProgrammerRow(int channel, const QString& programName, int programState)
{
    if (channel < 1 || channel > kChannels)
        return;
    ChannelState& state = State(channel);
    const QString caption = RowCaption(channel, m_Text(TextId::MenuProgrammer));
    if (!state.LinkUp) {
        m_Rows.push_back({caption, false, {m_Text(TextId::StatusNoDevice), kNone, kNone}});
    } else {
        // The clock is read only once per channel. The date is then kept across later rows and
        // clears.
        if (!state.HasStart) {
            state.StartDays = m_Now();
            state.HasStart = true;
        }
        Row row{caption, state.Checked, {}};
        const bool hasProgram = !programName.isEmpty();
        row.Columns << (hasProgram ? tavo::DateTimeToStr(state.StartDays) : m_Text(TextId::StatusNoStartDate));
        row.Columns << (hasProgram ? programName : kNone);
        if (!hasProgram) {
            row.Columns << kNone;
        } else if (programState == 1) {
            // A running program has no calendar start any more.
            row.Columns << m_Text(TextId::StatusRuns);
            // Unticking the stored state, and not just the row, keeps later rows for this channel
            // unticked.
            state.Checked = false;
            row.Checked = false;
        } else {
            row.Columns << QStringLiteral("standby");
        }
        m_Rows.push_back(row);
    }
    // The details are filled even for a channel without a link. Its start is then the stored one,
    // or 0 if none was ever stored.
    EnableDetails(true);
    SelectedChannel = channel;
    CurrentItem = static_cast<int>(m_Rows.size()) - 1;
    ProgramText = programName;
    // StartDays is a day count with the time of day as its fraction, e.g. 45000.75 gives date
    // 45000 and time 0.75, which is 18:00.
    StartDate = std::floor(state.StartDays);
    StartTime = state.StartDays - std::floor(state.StartDays);
    Option = state.Option;
}

void CalendarStartList::EnableDetails(bool enable)
{
    DetailsEnabled = enable;
}

}  // namespace tavolight
