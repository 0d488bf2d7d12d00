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

// Without the setting this returns at once and changes nothing, so it can show entries but never
// hides them.
void TfrmMainWindow::ApplyProgrammerMode()
{
    if (!TmdiSubWindow::ProgrammerModeSetting())
        return;
    for (QAction* a : {mnuProgrammgeber, mnuTPVentrix}) {
        a->setVisible(true);
        // Both program commands follow the record command's enabled state, because each one opens
        // its window through that command.
        a->setEnabled(mnuDatenaufzeichnung->isEnabled());
    }
    cmdAutomaticStart->setVisible(true);
    cmdAutomaticStart->setEnabled(true);
}

namespace {

// Opens the channel window as the record command does, then gives it the
// layout of a programmer or program-tool window.
void OpenProgramWindow(TfrmMainWindow& frame, bool tool)
{
    // Index 0 is unused; slots 1 to 10 note which channel numbers already had a window, so only a
    // window added by the record command below gets the program layout.
    std::array<bool, 11> before{};
    for (int n = 1; n <= 10; ++n)
        before[static_cast<size_t>(n)] = frame.ChannelWindow(n) != nullptr;
    frame.mnuDatenaufzeichnungClick();
    for (int n = 1; n <= 10; ++n) {
        TmdiSubWindow* window = frame.ChannelWindow(n);
        // Windows that existed before the call are left as they were; if the record command opened
        // nothing, no window is changed.
        if (!window || before[static_cast<size_t>(n)])
            continue;
        if (tool)
            window->SetUpProgramToolLayout();
        else
            window->SetUpProgrammerLayout();
        window->setWindowTitle(CLanguage::GetText(frame.Language(), tool ? TextId::CaptionVentrixChannel
                                                                         : TextId::CaptionProgrammerChannel)
                               + QString::number(n));
        if (TfrmPanelLight* panel = frame.Panel())
            panel->SetChannelCaption(
                n, tool ? QStringLiteral("TPVentrix") : CLanguage::GetText(frame.Language(), TextId::MenuProgrammer),
                1);
    }
    // Run again after the window opened, so the program entries take the record command's enabled
    // state as it now is.
    frame.ApplyProgrammerMode();
}

}  // namespace

void TfrmMainWindow::mnuProgrammgeberClick()
{
    if (TmdiSubWindow::ProgrammerModeSetting())
        OpenProgramWindow(*this, false);
}

void TfrmMainWindow::mnuTPVentrixClick()
{
    if (TmdiSubWindow::ProgrammerModeSetting())
        OpenProgramWindow(*this, true);
}

void TfrmMainWindow::cmdAutomaticStartClick()
{
    if (!TmdiSubWindow::ProgrammerModeSetting())
        return;
    const int language = Language();
    // The list gets text lookup in the captured language and the current time as callbacks, and
    // calls them whenever it needs either.
    CalendarStartList list([language](int n) { return CLanguage::GetText(language, n); }, [] { return tavo::NowDays(); });
    for (int n = 1; n <= 10; ++n) {
        if (const TmdiSubWindow* w = ChannelWindow(n)) {
            list.SetChannel(n, !w->NotConnected, w->StartRequested, w->ProgramFileName, w->ProgramRunning ? 1 : 0,
                            w->WindowMode);
        } else {
            // A channel without a window is listed as not connected and not started, with no
            // program file and the NoWindow mode.
            list.SetChannel(n, false, false, QString(), 0, CalendarStartList::NoWindow);
        }
    }
    TfrmDateTimePicker picker(list, this);
    picker.ShowList();
    // m_datePicker points at this stack dialog only while exec runs, so DatePicker() returns
    // nullptr outside it; it is reset before the picker is destroyed.
    m_datePicker = &picker;
    picker.exec();
    m_datePicker = nullptr;
}

}  // namespace tavolight
