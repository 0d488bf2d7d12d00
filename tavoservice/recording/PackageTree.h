#pragma once
// The tree of an unpacked service package's parts, built from its
// extraction folder: the part folders and part files that the service-data
// browser opens, nothing else. Without widgets; the window shows it in its
// TreeView1.

#include <QString>
#include <QStringList>
#include <vector>

namespace tavoservice {

struct PackageNode {
    static constexpr int kFileImage = 0;
    static constexpr int kFolderImage = 1;

    QString Text;        // folder name, or file name without ".qlm"
    int ImageIndex = kFileImage;
    std::vector<PackageNode> Children;
};

struct PackageIdentity {
    QString Type;    // "Gerätetyp: " and the device
    QString Serial;  // "Serienummer: " and the serial number
    QString Date;    // "Datum: " and the date
};

class PackageTree {
public:
    // The entries of folder (and of its part folders, walked) that belong
    // in the tree, in name order; links and names beginning with "." are
    // left out.
    static std::vector<PackageNode> AddPackageFolder(const QString& folder);

    // Whether the entries are a part folder or a part file of the tree.
    static bool IsPackageFolder(const QString& name);
    static bool IsPackageFile(const QString& name);

    // Every file node's place in the package ("/" + its folders + its text
    // + ".qlm") is named by the package's file list (compared in any case,
    // "\" read as "/"). A tree without file nodes passes.
    static bool CheckPackageFiles(const std::vector<PackageNode>& nodes, const QStringList& fileList);

    // The places in the package of all file nodes, top to bottom.
    static QStringList FilePlaces(const std::vector<PackageNode>& nodes);

    // The identity from the folder's spr.ini, section "SPR".
    static PackageIdentity ShowPackageIdentity(const QString& folder);
};

}  // namespace tavoservice
