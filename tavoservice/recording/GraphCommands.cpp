/*
 * Carries the chart commands of a data window: picture export asks for a file name and writes
 * through tavo::ExportPicture, and the overview resets axis ranges before the caller's
 * axis-arranging callbacks run. Nothing is kept between calls.
 */
#include "tavoservice/recording/GraphCommands.h"

#include "tavoservice/DialogFolder.h"

#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/chart/Chart.h"
#include "recording/PictureExport.h"
#include "tavoservice/TextId.h"

#include <exception>

namespace tavoservice {

const char* const GraphCommands::kPictureFilter = tavo::kPictureFilter;

void GraphCommands::ExportPicture(tavo::Chart& chart, const QString& path, int filterIndex)
{
    tavo::ExportPicture(chart, path, filterIndex);
}

void GraphCommands::mnuExportClick(tavo::Chart& chart, const tavo::TextSource& texts, QWidget* parent)
{
    // Index 2 is preselected; the dialog writes the chosen filter's index back through the
    // pointer, and that index picks the format.
    int index = 2;
    const QString path = tavo::AskPictureFileName(parent, texts, texts.Text(TextId::CaptionSaveAs),
                                                  InDialogFolder(QStringLiteral("Picture")), &index);
    if (path.isEmpty())
        return;
    // The folder is remembered before writing, so it is kept even when the export then fails.
    RememberDialogFolder(path);
    try {
        ExportPicture(chart, path, index);
    } catch (const std::exception&) {
        tavo::Dialogs().Warning(parent, texts.Text(TextId::CaptionWarning), texts.Text(TextId::MsgExportError));
    }
}

void GraphCommands::cmdTotalFocusClick(tavo::Chart& chart, bool viewLayout, const SavedAxisRanges& saved,
                                       const std::function<void()>& alignLeftAxis,
                                       const std::function<void()>& alignRightAxis)
{
    try {
        if (viewLayout) {
            const double first = tavo::ToDays(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
            const double last = tavo::ToDays(QDateTime(QDate(10000, 1, 1), QTime(0, 0)));
            for (double t : {saved.BottomMin, saved.BottomMax}) {
                // Written as a negation so that a NaN bound, for which both comparisons are false,
                // also ends the command; the check runs before any axis changes, so a rejected
                // range leaves all three axes as they were.
                if (!(t >= first && t < last))
                    return;
            }
            chart.BottomAxis().SetRange(saved.BottomMin, saved.BottomMax);
            chart.RightAxis().SetRange(saved.RightMin, saved.RightMax);
            chart.LeftAxis().SetRange(saved.LeftMin, saved.LeftMax);
        } else {
            chart.RightAxis().SetRange(-110, 1000);
        }
        if (alignLeftAxis)
            alignLeftAxis();
        if (alignRightAxis)
            alignRightAxis();
    } catch (const std::exception&) {
        // The overview ends where the chart refused a range; what was set stays.
    }
}

}  // namespace tavoservice
