/*
 * Opens a chosen file into window n by its extension. A .csv file goes to the recording's reader
 * with the Wait callback. A .qlm file is unpacked by QlmFileOpener into PackageStream and then,
 * depending on the result kind, shows an error, hands service data to the window's view, or fills
 * the package tree. The view is fetched through m_viewOf each time it is needed and may be absent,
 * in which case those steps do nothing or fail.
 */
#include "tavoservice/recording/FileOpenCommand.h"

#include "Spr.h"
#include "platform/Dialogs.h"
#include "tavoservice/CLanguage.h"
#include "tavoservice/TextId.h"
#include "tavoservice/recording/DataWindowRecording.h"
#include "tavoservice/recording/PackageTreeView.h"
#include "tavoservice/recording/QlmFileOpener.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingTexts.h"

#include <QTreeWidget>

namespace tavoservice {

bool FileOpenCommand::OpenFile(const QString& path, int n)
{
    // The graph is hidden before the extension is checked, so it is hidden even for a file that is
    // then not opened.
    if (IPackageView* view = m_viewOf ? m_viewOf(n) : nullptr)
        view->HideGraph();
    if (tavo::HasRecordingExtension(path, QStringLiteral(".csv")))
        return m_recording.ReadCsvRecording(path, n, Wait);
    if (tavo::HasRecordingExtension(path, QStringLiteral(".qlm")))
        return OpenQlmFile(path, n);
    return false;  // ".xlu" and anything else are not opened here
}

bool FileOpenCommand::OpenQlmFile(const QString& path, int n)
{
    // Uses the language the saver currently holds, the one last set when a save was prepared.
    const int language = m_recording.Saver().Language;
    // The window's earlier package is removed before the new one unpacks:
    // the window shows nothing of it any more.
    const QlmOpenResult r = QlmFileOpener::OpenQlmFile(path, n, PackageStream, [this, n] {
        if (IPackageView* view = m_viewOf ? m_viewOf(n) : nullptr)
            view->ClearPackage();
    });
    switch (r.kind) {
    case QlmOpenResult::Kind::NotServiceFile:
        // The caption always comes in German, whatever language is set; the message is the
        // opener's fixed text decoded as UTF-8.
        tavo::Dialogs().Error(m_parent, CLanguage::GetText(CLanguage::kGerman, TextId::CaptionError),
                              QString::fromUtf8(QlmFileOpener::kNotServiceFileText));
        return false;
    case QlmOpenResult::Kind::UnknownType:
        tavo::Dialogs().Error(m_parent, m_texts.Text(TextId::CaptionFileError),
                              tavo::RecordingText(tavo::RecordingTextId::QlmTypeUnknown, language).arg(r.Type));
        return false;
    case QlmOpenResult::Kind::Error:
        tavo::Dialogs().Error(m_parent, m_texts.Text(TextId::CaptionFileError), r.Error);
        return false;
    case QlmOpenResult::Kind::ServiceData:
        // Service data that was read still returns false when the window has no service-data view.
        if (IPackageView* view = m_viewOf ? m_viewOf(n) : nullptr) {
            view->ShowServiceDataView(r.File);
            return true;
        }
        return false;
    case QlmOpenResult::Kind::Package:
        return ShowPackageTree(n);
    }
    // Reached only for a kind value outside the listed cases.
    return false;
}

bool FileOpenCommand::ShowPackageTree(int n)
{
    IPackageView* view = m_viewOf ? m_viewOf(n) : nullptr;
    QTreeWidget* tree = view ? view->TreeView1() : nullptr;
    if (!tree)
        return false;
    const QString folder = QlmFileOpener::PackageFolder(n);
    PackageTreeView::FillTree(*tree, PackageTree::AddPackageFolder(folder));
    // The tree is filled first so its nodes can be checked against Spr's file list. If the check
    // fails, the tree is emptied again and nothing is shown.
    if (!PackageTree::CheckPackageFiles(PackageTreeView::Nodes(*tree), Spr::getFiles())) {
        tree->clear();
        tavo::Dialogs().Error(m_parent, m_texts.Text(TextId::CaptionFileError),
                              tavo::RecordingText(tavo::RecordingTextId::PackageRefused, m_recording.Saver().Language));
        return false;
    }
    // The identity is read from the unpacked folder, and the panel width comes from fitting the
    // filled tree.
    view->ShowPackage(PackageTree::ShowPackageIdentity(folder), PackageTreeView::FitTreePanel(*tree));
    return true;
}

}  // namespace tavoservice
