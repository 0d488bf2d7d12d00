// The frame's programmer-mode commands: the programmer window and the
// calendar-start list. Both stay hidden unless programmer mode is on.

#include "tavolight/TfrmMainWindow.h"

#include "tavolight/CLanguage.h"
#include "tavolight/TfrmDateTimePicker.h"
#include "tavolight/TfrmPanelLight.h"
#include "tavolight/TmdiSubWindow.h"
#include "tavolight/program/CalendarStartList.h"

#include "platform/Clock.h"

#include <QAction>

namespace tavolight {

void TfrmMainWindow::ApplyProgrammerMode()
{
    if (!TmdiSubWindow::ProgrammerModeSetting())
        return;
    mnuProgrammgeber->setVisible(true);
    mnuProgrammgeber->setEnabled(mnuDatenaufzeichnung->isEnabled());
    cmdAutomaticStart->setVisible(true);
    cmdAutomaticStart->setEnabled(true);
}

void TfrmMainWindow::mnuProgrammgeberClick()
{
    if (!TmdiSubWindow::ProgrammerModeSetting())
        return;
    std::array<bool, 11> before{};
    for (int n = 1; n <= 10; ++n)
        before[static_cast<size_t>(n)] = ChannelWindow(n) != nullptr;
    mnuDatenaufzeichnungClick();
    for (int n = 1; n <= 10; ++n) {
        TmdiSubWindow* window = ChannelWindow(n);
        if (!window || before[static_cast<size_t>(n)])
            continue;
        window->SetUpProgrammerLayout();
        window->setWindowTitle(Text(203) + QString::number(n));
        if (TfrmPanelLight* panel = Panel())
            panel->SetChannelCaption(n, Text(9), 1);
    }
    ApplyProgrammerMode();
}

void TfrmMainWindow::cmdAutomaticStartClick()
{
    if (!TmdiSubWindow::ProgrammerModeSetting())
        return;
    const int language = CurrentLanguage;
    CalendarStartList list([language](int n) { return CLanguage::GetText(language, n); }, [] { return tavo::NowDays(); });
    for (int n = 1; n <= 10; ++n) {
        if (const TmdiSubWindow* w = ChannelWindow(n)) {
            list.SetChannel(n, !w->NotConnected, w->StartRequested, w->ProgramFileName, w->ProgramRunning ? 1 : 0,
                            w->WindowMode);
        } else {
            list.SetChannel(n, false, false, QString(), 0, CalendarStartList::NoWindow);
        }
    }
    TfrmDateTimePicker picker(list, this);
    picker.ShowList();
    m_datePicker = &picker;
    picker.exec();
    m_datePicker = nullptr;
}

}  // namespace tavolight
