#pragma once
// The calendar-start list: one row per channel 1-10 with the columns
// "Kalenderstart", "Kalenderstart Status", "Temperierprogramm" and
// "Temperierprogramm Status", and the details of the selected channel
// (its program name, start date and time, and whether recording pauses
// until the start). This is the list's content; the window shows it.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace tavolight {

class CalendarStartList {
public:
    static constexpr int kChannels = 10;
    // The channel window's modes as the list tells them apart.
    enum Mode { Recording = 0, View = 1, Programmer = 2, ProgramTool = 3, NoWindow = 4 };
    enum Option { StopRecord = 0, ContinueRecord = 1 };

    struct Row {
        QString Caption;
        bool Checked = false;
        QStringList Columns;  // the three columns after the caption
    };

    // What the list keeps per channel.
    struct ChannelState {
        bool LinkUp = false;
        bool SecondFlag = false;
        int Mode = NoWindow;
        QString ProgramName;
        int ProgramState = 0;     // 1 running
        bool HasStart = false;    // a calendar-start date is stored
        double StartDays = 0;     // date and time of the calendar start
        bool Checked = false;     // the calendar start is ticked
        int Option = ContinueRecord;
    };

    // text(number) gives a text of the language table in the current language.
    CalendarStartList(std::function<QString(int)> text, std::function<double()> now);

    void Clear();
    void SetChannel(int channel, bool linkUp, bool secondFlag, const QString& programName,
                    int programState, int mode);
    void AddRow(int channel, const QString& caption, const QString& firstColumn);
    void AddProgrammerRow(int channel, const QString& programName, int programState);
    void EnableDetails(bool enable);

    const std::vector<Row>& Rows() const { return m_Rows; }
    ChannelState& State(int channel) { return m_States[Index(channel)]; }
    const ChannelState& State(int channel) const { return m_States[Index(channel)]; }

    // The details below the list.
    bool DetailsEnabled = false;
    int SelectedChannel = 0;
    int CurrentItem = -1;
    QString ProgramText;      // edTProgram
    double StartDate = 0;     // dtpDate
    double StartTime = 0;     // dtpTime
    int Option = ContinueRecord;

private:
    static int Index(int channel);
    QString RowCaption(int channel, const QString& caption) const;

    std::function<QString(int)> m_Text;
    std::function<double()> m_Now;
    std::vector<Row> m_Rows;
    std::array<ChannelState, kChannels> m_States;
};

}  // namespace tavolight
