#pragma once
// The open command's part after its dialog: a .csv recording read into
// the new view window or a qlm file opened into it (a
// service package's tree with its identity, or a service-data file handed
// to the service-data browser).

#include "platform/TextSource.h"
#include "tavoservice/recording/PackageTree.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <functional>

class QTreeWidget;
class QWidget;

namespace tavoservice {

class DataWindowRecording;

// What the open command needs of a view window's service-data part.
class IPackageView {
public:
    virtual ~IPackageView() = default;
    virtual QTreeWidget* TreeView1() = 0;
    // The package is shown: GroupBox5 "Servicepaketdaten", Panel5 of the
    // given width and Panel7, the service-data tabs, GroupBox1, TreeView1
    // and the graph; the identity in txtType, txtSerial and txtDate.
    virtual void ShowPackage(const PackageIdentity& identity, int panelWidth) = 0;
    // ShowServiceDataView: the browser plots the file (ShowServiceData),
    // then GroupBox5 "Servicedaten" without the tree.
    virtual void ShowServiceDataView(const QByteArray& qlmFile) = 0;
    virtual void HideGraph() = 0;
    // The package shown goes, its tree and identity: a new package is about
    // to replace its files.
    virtual void ClearPackage() = 0;
};

class FileOpenCommand {
public:
    // view: the service-data part of window n, or nullptr when it has none.
    using ViewOf = std::function<IPackageView*(int windowNumber)>;

    FileOpenCommand(DataWindowRecording& recording, const tavo::TextSource& texts, ViewOf viewOf,
                    QWidget* parent = nullptr)
        : m_recording(recording), m_texts(texts), m_viewOf(std::move(viewOf)), m_parent(parent) {}

    // A chosen file into window n: ".csv" or ".qlm" in its name in any case.
    bool OpenFile(const QString& path, int windowNumber);

    bool OpenQlmFile(const QString& path, int windowNumber);
    bool ShowPackageTree(int windowNumber);

    // The main window's memory stream for the inflated archive.
    QBuffer PackageStream;
    // Shows (true) and hides (false) the wait window while a recording is read.
    std::function<void(bool)> Wait;

private:
    DataWindowRecording& m_recording;
    const tavo::TextSource& m_texts;
    ViewOf m_viewOf;
    QWidget* m_parent;
};

}  // namespace tavoservice
