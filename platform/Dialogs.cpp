/*
 * Routes every message box and file dialog through a replaceable DialogSeam: Dialogs() hands out
 * the installed seam or a QtDialogs that shows real Qt windows. The base class's non-virtual
 * helpers set the default button or the overwrite question for the length of one virtual call with
 * QScopedValueRollback, and implementations read them back through DefaultButton() and
 * ConfirmOverwrite(). QtDialogs builds QMessageBox and QFileDialog windows, telling file types and
 * icons by name only, while ScriptedDialogs records each request in asked and answers from queues
 * of scripted buttons and files.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScopedValueRollback>

namespace tavo {
namespace {

// Set by SetDialogs and not owned; null selects the static QtDialogs in Dialogs().
DialogSeam* g_seam = nullptr;

// The file dialog's types and icons by the names' extensions alone. Telling
// them by content opens every file listed, on the window's thread: a file
// that another program holds (a file server's lease for its client) kept
// the window, and every recording it drives, waiting for the system to take
// the lease back.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    // Declaring the QFileInfo overload would hide this one in the class's name lookup, so it is
    // redeclared unchanged.
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        // The theme icon named for the MIME type, with the generic file icon where the theme has
        // none.
        return QIcon::fromTheme(byName(info).iconName(), QFileIconProvider::icon(File));
    }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = byName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    static QMimeType byName(const QFileInfo& info)
    {
        // MatchExtension goes by the name alone and does not read the file.
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

// A file dialog as QFileDialog's static functions make one, but for the
// icon provider; the name chosen, or an empty one when cancelled.
QString RunFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                      QString* selectedFilter, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept,
                      bool confirmOverwrite = true)
{
    // Declared before the dialog so it is destroyed after it; the dialog keeps only a pointer to
    // it.
    NameOnlyIconProvider provider;
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setIconProvider(&provider);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    // The option is the negation of the flag: true leaves the dialog's own overwrite question on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    // An empty filter leaves the dialog on its first filter.
    if (selectedFilter && !selectedFilter->isEmpty())
        dialog.selectNameFilter(*selectedFilter);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    // Written back only on acceptance, so a cancel leaves the caller's filter as it was.
    if (selectedFilter)
        *selectedFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().value(0);
}

QMessageBox::Icon toQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// "Text (*.csv);;All (*)" with a 1-based index in and out.
QString filterAt(const QString& filter, int index)
{
    const QStringList parts = filter.split(QStringLiteral(";;"));
    // Out of range gives an empty filter, which RunFileDialog ignores; e.g. index 2 of "Text
    // (*.csv);;All (*)" is "All (*)".
    return (index >= 1 && index <= parts.size()) ? parts[index - 1] : QString();
}

int indexOf(const QString& filter, const QString& selected)
{
    const int i = static_cast<int>(filter.split(QStringLiteral(";;")).indexOf(selected));
    // A filter not found in the list counts as the first, 1.
    return i < 0 ? 1 : i + 1;
}

}  // namespace

DialogSeam& Dialogs()
{
    // Built on the first call and kept for the program's life; returned whenever no seam is
    // installed.
    static QtDialogs real;
    return g_seam ? *g_seam : real;
}

void SetDialogs(DialogSeam* seam) { g_seam = seam; }

void DialogSeam::Info(QWidget* parent, const QString& caption, const QString& text)
{
    Message(parent, caption, text, MsgIcon::Information, {QStringLiteral("OK")});
}

void DialogSeam::Warning(QWidget* parent, const QString& caption, const QString& text)
{
    Message(parent, caption, text, MsgIcon::Warning, {QStringLiteral("OK")});
}

void DialogSeam::Error(QWidget* parent, const QString& caption, const QString& text)
{
    Message(parent, caption, text, MsgIcon::Error, {QStringLiteral("OK")});
}

QString DialogSeam::SaveFileNameWithoutOverwriteQuestion(QWidget* parent, const QString& caption,
                                                         const QString& fileName, const QString& filter,
                                                         int* filterIndex)
{
    // The rollback restores the flag when SaveFileName returns, so only this one dialog skips the
    // question.
    const QScopedValueRollback<bool> noQuestion(m_confirmOverwrite, false);
    return SaveFileName(parent, caption, fileName, filter, filterIndex);
}

bool DialogSeam::AskYesNo(QWidget* parent, const QString& caption, const QString& text,
                          const QString& yes, const QString& no, bool defaultNo)
{
    // Only the yes button, index 0, answers true; No and a box closed without a choice (-1) answer
    // false.
    return MessageDefaulting(parent, caption, text, MsgIcon::Question, {yes, no}, defaultNo ? 1 : 0) == 0;
}

int DialogSeam::MessageDefaulting(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon,
                                  const QStringList& buttons, int defaultButton)
{
    // The default holds only during this Message call; afterwards it is back to its previous
    // value, 0 unless nested.
    const QScopedValueRollback<int> chosen(m_defaultButton, defaultButton);
    return Message(parent, caption, text, icon, buttons);
}

int QtDialogs::Message(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon,
                       const QStringList& buttons)
{
    QMessageBox box(toQt(icon), caption, text, QMessageBox::NoButton, parent);
    std::vector<QAbstractButton*> made;
    for (int i = 0; i < buttons.size(); ++i)
        made.push_back(box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (made.empty())
        made.push_back(box.addButton(QMessageBox::Ok));
    // A default outside the made buttons is ignored and the box keeps its own choice.
    if (DefaultButton() >= 0 && size_t(DefaultButton()) < made.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(made[size_t(DefaultButton())]));
    box.exec();
    // A box ended by CloseWaitingBoxes has no clicked button, so it falls through to -1.
    for (size_t i = 0; i < made.size(); ++i)
        if (box.clickedButton() == made[i])
            return static_cast<int>(i);
    return -1;
}

QString QtDialogs::OpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter, int* filterIndex)
{
    QString selected = filterIndex ? filterAt(filter, *filterIndex) : QString();
    const QString name = RunFileDialog(parent, caption, dir, filter, &selected, QFileDialog::ExistingFile,
                                       QFileDialog::AcceptOpen);
    // filterIndex changes only when a name was chosen.
    if (filterIndex && !name.isEmpty())
        *filterIndex = indexOf(filter, selected);
    return name;
}

QString QtDialogs::SaveFileName(QWidget* parent, const QString& caption, const QString& fileName,
                                const QString& filter, int* filterIndex)
{
    QString selected = filterIndex ? filterAt(filter, *filterIndex) : QString();
    const QString name = RunFileDialog(parent, caption, fileName, filter, &selected, QFileDialog::AnyFile,
                                       QFileDialog::AcceptSave, ConfirmOverwrite());
    if (filterIndex && !name.isEmpty())
        *filterIndex = indexOf(filter, selected);
    return name;
}

QString QtDialogs::FolderName(QWidget* parent, const QString& caption, const QString& dir)
{
    return RunFileDialog(parent, caption, dir, QString(), nullptr, QFileDialog::Directory, QFileDialog::AcceptOpen);
}

void QtDialogs::Notice(QWidget* parent, const QString& caption, const QString& text, MsgIcon icon)
{
    // Created on the heap so it outlives this call; WA_DeleteOnClose frees it when closed, and
    // show() returns at once.
    auto* box = new QMessageBox(toQt(icon), caption, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void QtDialogs::CloseWaitingBoxes()
{
    // Only visible modal message boxes are ended, so the non-modal Notice boxes stay open;
    // done(-1) makes each waiting exec() return.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && box->isModal())
            box->done(-1);
}

int ScriptedDialogs::Message(QWidget*, const QString& caption, const QString& text, MsgIcon icon,
                             const QStringList& buttons)
{
    // Records the default in effect so a test can check which answer Return would give.
    asked.push_back({QStringLiteral("message"), caption, text, buttons, icon, true, DefaultButton()});
    // With the script empty the default button is the answer; a scripted index is returned as
    // given.
    if (m_buttons.empty())
        return DefaultButton();
    const int answer = m_buttons.front();
    m_buttons.pop_front();
    return answer;
}

QString ScriptedDialogs::nextFile(int* filterIndex)
{
    if (m_files.empty())
        return {};
    const FileAnswer a = m_files.front();
    m_files.pop_front();
    // An empty scripted path acts as a cancel and leaves filterIndex alone, as does an empty
    // script.
    if (filterIndex && !a.path.isEmpty())
        *filterIndex = a.filterIndex;
    return a.path;
}

QString ScriptedDialogs::OpenFileName(QWidget*, const QString& caption, const QString& dir, const QString&,
                                      int* filterIndex)
{
    asked.push_back({QStringLiteral("open"), caption, dir, {}, MsgIcon::None});
    return nextFile(filterIndex);
}

QString ScriptedDialogs::SaveFileName(QWidget*, const QString& caption, const QString& fileName,
                                      const QString&, int* filterIndex)
{
    // Records ConfirmOverwrite() so a test can tell SaveFileNameWithoutOverwriteQuestion from a
    // plain save.
    asked.push_back({QStringLiteral("save"), caption, fileName, {}, MsgIcon::None, ConfirmOverwrite()});
    return nextFile(filterIndex);
}

QString ScriptedDialogs::FolderName(QWidget*, const QString& caption, const QString& dir)
{
    asked.push_back({QStringLiteral("folder"), caption, dir, {}, MsgIcon::None});
    return nextFile(nullptr);
}

void ScriptedDialogs::Notice(QWidget*, const QString& caption, const QString& text, MsgIcon icon)
{
    // Kind "notice" is left out of Messages(), and nothing is answered, since a notice is not
    // waited for.
    asked.push_back({QStringLiteral("notice"), caption, text, {QStringLiteral("OK")}, icon});
}

}  // namespace tavo
