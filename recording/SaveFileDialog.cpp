#include "recording/SaveFileDialog.h"

#include "platform/Dialogs.h"

#include "recording/CoreTextId.h"

#include <QFileInfo>

namespace tavo {

QString AskSaveFileName(QWidget* parent, const TextSource& texts, const QString& caption, const QString& proposed,
                        const QString& filter, const SaveNameRule& written, int* filterIndex)
{
    QString name = proposed;
    for (;;) {
        // The dialog does not ask itself: the name typed may not be the
        // one written, and one question, about the file replaced, is enough.
        const QString typed =
            Dialogs().SaveFileNameWithoutOverwriteQuestion(parent, caption, name, filter, filterIndex);
        if (typed.isEmpty())
            return QString();
        const QString path = written(typed, filterIndex ? *filterIndex : 1);
        // The question names the file: the name typed may be another one
        // that exists as well.
        if (!QFileInfo::exists(path)
            || Dialogs().Message(parent, texts.Text(CoreTextId::CaptionConfirm),
                                 texts.Text(CoreTextId::AskOverwriteFile) + u'\n' + QFileInfo(path).fileName(),
                                 MsgIcon::Warning,
                                 {texts.Text(CoreTextId::ButtonYes), texts.Text(CoreTextId::ButtonNo)})
                   == 0)
            return path;
        name = typed;
    }
}

QString AskSaveFileName(QWidget* parent, const TextSource& texts, const QString& caption, const QString& proposed,
                        const QString& filter, const QStringList& extensions, int* filterIndex)
{
    const auto withExtension = [&extensions](const QString& typed, int index) {
        if (QFileInfo(typed).suffix().isEmpty() && index >= 1 && index <= extensions.size())
            return typed + u'.' + extensions[index - 1];
        return typed;
    };
    return AskSaveFileName(parent, texts, caption, proposed, filter, withExtension, filterIndex);
}

}  // namespace tavo
