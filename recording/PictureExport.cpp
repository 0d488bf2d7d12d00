#include "recording/PictureExport.h"

#include "platform/Dialogs.h"
#include "platform/FileFilter.h"
#include "platform/chart/Chart.h"
#include "recording/CoreTextId.h"
#include "recording/SaveFileDialog.h"

#include <exception>

namespace tavo {

const char* const kPictureFilter = "BMP Image (*.bmp)|*.bmp|JPEG Image (*.jpg)|*.jpg|GIF Image (*.gif)|*.gif";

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
    int index = 2;
    const QString path =
        AskSaveFileName(parent, texts, title.isEmpty() ? texts.Text(CoreTextId::MenuExportGraph) : title,
                        QStringLiteral("Picture"), DialogFilterFromTable(QString::fromLatin1(kPictureFilter)),
                        {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("gif")}, &index);
    if (path.isEmpty())
        return;
    try {
        ExportPicture(chart, path, index);
    } catch (const std::exception&) {
        Dialogs().Warning(parent, texts.Text(CoreTextId::CaptionWarning), texts.Text(CoreTextId::MsgExportError));
    }
}

}  // namespace tavo
