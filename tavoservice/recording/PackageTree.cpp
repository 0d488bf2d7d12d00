/*
 * Builds a package tree from an extraction folder by walking it recursively and keeping only part
 * folders and part files. It then flattens the tree back into file places so they can be matched
 * against the package's own file list. The walk and the flattening share one naming rule: a file
 * node's text is its name without ".qlm", and collect adds it back. The identity reader stands
 * apart and only reads spr.ini.
 */
#include "tavoservice/recording/PackageTree.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>

namespace tavoservice {
namespace {

constexpr int kMaxDepth = 16;  // deeper than any package; stops a hostile tree

void walk(const QString& folder, std::vector<PackageNode>& into, int depth)
{
    // The top folder is depth 0, so folders down to 16 levels below it are listed; deeper ones
    // give no nodes.
    if (depth > kMaxDepth)
        return;
    const QDir dir(folder);
    // Hidden and system entries are listed too, so only the name tests below decide what is kept;
    // sorting ignores case.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (name.startsWith(u'.') || entry.isSymLink())
            continue;
        if (entry.isDir() && PackageTree::IsPackageFolder(name)) {
            PackageNode node;
            node.Text = name;
            node.ImageIndex = PackageNode::kFolderImage;
            // A part folder becomes a node even when the walk finds nothing in it.
            walk(entry.filePath(), node.Children, depth + 1);
            into.push_back(std::move(node));
        } else if (entry.isFile() && PackageTree::IsPackageFile(name)) {
            PackageNode node;
            // IsPackageFile already required the name to end in ".qlm", so the last four
            // characters are exactly that.
            node.Text = name.left(name.size() - 4);
            node.ImageIndex = PackageNode::kFileImage;
            into.push_back(std::move(node));
        }
    }
}

void collect(const std::vector<PackageNode>& nodes, const QString& prefix, QStringList& places)
{
    for (const PackageNode& node : nodes) {
        if (node.ImageIndex == PackageNode::kFileImage)
            places << prefix + node.Text + QStringLiteral(".qlm");
        // Every node's text extends the prefix: a folder "devinfo" holding file node "devinfo"
        // gives the place "/devinfo/devinfo.qlm".
        collect(node.Children, prefix + node.Text + u'/', places);
    }
}

}  // namespace

bool PackageTree::IsPackageFolder(const QString& name)
{
    static const QStringList folders = {"data", "db", "devinfo", "devlog", "devparam", "gx"};
    return folders.contains(name.toLower());
}

bool PackageTree::IsPackageFile(const QString& name)
{
    // The extension is compared as written: "DEVINFO.QLM" is no part.
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0, or no dot (-1), leaves no stem, so ".qlm" alone and names without an
    // extension fail.
    if (dot <= 0 || name.mid(dot) != QLatin1String(".qlm"))
        return false;
    const QString stem = name.left(dot).toLower();
    // The package's file list itself is never a part.
    if (stem == QLatin1String("list"))
        return false;
    static const QStringList parts = {"eeprom_simfile", "devinfo", "commlog", "devlog", "devparam", "gxinfo"};
    return stem.contains(QLatin1String("servicedata")) || parts.contains(stem);
}

std::vector<PackageNode> PackageTree::AddPackageFolder(const QString& folder)
{
    std::vector<PackageNode> nodes;
    walk(folder, nodes, 0);
    return nodes;
}

QStringList PackageTree::FilePlaces(const std::vector<PackageNode>& nodes)
{
    QStringList places;
    collect(nodes, QStringLiteral("/"), places);
    return places;
}

bool PackageTree::CheckPackageFiles(const std::vector<PackageNode>& nodes, const QStringList& fileList)
{
    QStringList listed;
    // A copy is made because replace changes the string in place.
    for (const QString& entry : fileList)
        listed << QString(entry).replace(u'\\', u'/');
    for (const QString& place : FilePlaces(nodes)) {
        if (!listed.contains(place, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

PackageIdentity PackageTree::ShowPackageIdentity(const QString& folder)
{
    const tavo::IniFile ini(QDir(folder).filePath(QStringLiteral("spr.ini")));
    const QString section = QStringLiteral("SPR");
    PackageIdentity id;
    id.Type = QStringLiteral("Gerätetyp: ") + ini.ReadString(section, QStringLiteral("Device"), QStringLiteral("no type"));
    id.Serial = QStringLiteral("Serienummer: ")
                + ini.ReadString(section, QStringLiteral("SerialNo"), QStringLiteral("no serial number"));
    id.Date = QStringLiteral("Datum: ") + ini.ReadString(section, QStringLiteral("Date"), QStringLiteral("no date"));
    return id;
}

}  // namespace tavoservice
