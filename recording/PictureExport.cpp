/*
 * Asks for a picture file name through the save dialog, then has the chart write itself in the
 * format of the dialog entry chosen. The entry's 1-based index is the only link between the two
 * steps: AskPictureFileName writes it back, and ExportPicture maps it to a format.
 */
#include "recording/PictureExport.h"

#include "platform/Dialogs.h"
#include "platform/FileFilter.h"
#include "platform/chart/Chart.h"
#include "recording/CoreTextId.h"
#include "recording/SaveFileDialog.h"

#include <exception>

namespace tavo {

// The entries' order fixes the indices ExportPicture switches on: 1 BMP, 2 JPEG, 3 GIF.
const char* const kPictureFilter = "BMP Image (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif";

QString AskPictureFileName(QWidget* parent, const TextSource& texts, const QString& caption,
                           const QString& proposed, int* filterIndex)
{
    // The extensions follow the entries' order, so the chosen entry's extension is the one given
    // to a bare name.
    return AskSaveFileName(parent, texts, caption, proposed, DialogFilterFromTable(QString::fromLatin1(kPictureFilter)),
                           {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("gif")}, filterIndex);
}

void ExportPicture(Chart& chart, const QString& path, int filterIndex)
{
    switch (filterIndex) {
    case 1:
        chart.SavePicture(path, Chart::PictureFormat::Bmp);
        break;
    case 2:
        chart.SavePicture(path, Chart::PictureFormat::Jpeg);
        break;
    case 3:
        chart.SavePicture(path, Chart::PictureFormat::Gif);
        break;
    default:
        break;
    }
}

void ExportPictureCommand(Chart& chart, const TextSource& texts, QWidget* parent, const QString& title)
{
    // 2 preselects the JPEG entry; the dialog overwrites it with the entry chosen.
    int index = 2;
    const QString path = AskPictureFileName(
        parent, texts, title.isEmpty() ? texts.Text(CoreTextId::MenuExportGraph) : title, QStringLiteral("Picture"), &index);
    if (path.isEmpty())
        return;
    // A write failure thrown as a std::exception becomes a warning instead of leaving the command.
    try {
        ExportPicture(chart, path, index);
    } catch (const std::exception&) {
        Dialogs().Warning(parent, texts.Text(CoreTextId::CaptionWarning), texts.Text(CoreTextId::MsgExportError));
    }
}

}  // namespace tavo
