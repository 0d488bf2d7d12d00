/*
 * Turns the answers of the machine-data library into a flat list of tree shapes. build asks in
 * three stages: captions with their values under "Arbeitsdaten", menu nodes under "Corvane-Menu",
 * then entries under their nodes. It stops at the first stage whose functions are null. Each
 * library text comes back through a fixed buffer and is cut at its terminator or at a split last
 * character. Each shape is appended after its parent, so a parent index always points backwards.
 */
#include "tavoservice/servicedata/SimTree.h"

#include <QFile>

#include <cstring>
#include <map>

namespace tavoservice {
namespace {

// The length of text without a last character that the buffer cut short
// (the library cuts at the buffer's length, also inside a character).
size_t withoutCutCharacter(const char* text, size_t length)
{
    // The last lead byte, at most three continuation bytes from the end.
    size_t lead = length;
    // Example: a text ending in E2 82, two bytes of a three-byte character, stops at E2; only 2 of
    // the 3 bytes are there, so the length drops by two. At most four bytes from the end are
    // looked at.
    while (lead > 0 && length - lead < 4) {
        --lead;
        if ((static_cast<unsigned char>(text[lead]) & 0xC0) != 0x80)
            break;
    }
    // Only an empty text leaves lead unmoved.
    if (lead == length)
        return length;
    const auto byte = static_cast<unsigned char>(text[lead]);
    const size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length - lead < needed ? lead : length;
}

// A library text: UTF-8 up to its terminator or the buffer's end.
QString decoded(const char* buffer, size_t size)
{
    if (!buffer)
        return QString();
    const void* end = std::memchr(buffer, 0, size);
    // No terminator means the library filled the whole buffer, and only then can a last character
    // be cut short.
    const size_t length = end ? size_t(static_cast<const char*>(end) - buffer) : size;
    return QString::fromUtf8(buffer, qsizetype(withoutCutCharacter(buffer, length)));
}

int add(std::vector<SimShape>& shapes, const QString& text, SimShape::Colour ink, int parent)
{
    shapes.push_back({text, ink, parent});
    return int(shapes.size()) - 1;
}

void build(const VeltranoFunctions& lib, const QString& databasePath, std::vector<SimShape>& shapes)
{
    using Colour = SimShape::Colour;
    if (!lib.i32GetNumberOfCaptions || !lib.vGetCaption || !lib.vGetValue)
        return;
    // Zeroed once and reused for every caption and value.
    std::vector<char> caption(SimTreeBuilder::kCaptionBuffer, 0);
    std::vector<char> value(SimTreeBuilder::kValueBuffer, 0);
    const int work = add(shapes, QStringLiteral("Arbeitsdaten"), Colour::Black, -1);
    const int captions = lib.i32GetNumberOfCaptions();
    for (int i = 0; i < captions; ++i) {
        lib.vGetCaption(i, caption.data(), uint32_t(caption.size()));
        lib.vGetValue(i, value.data(), uint32_t(value.size()));
        const int shape = add(shapes, decoded(caption.data(), caption.size()), Colour::Black, work);
        add(shapes, SimTreeBuilder::ValueLines(decoded(value.data(), value.size())).join(u'\n'), Colour::Navy, shape);
    }

    if (!lib.vGetTree || !lib.ui16GetNumberOfNodes)
        return;
    const int nodes = lib.ui16GetNumberOfNodes();
    if (nodes == 0)
        return;
    std::map<int, int> shapeOfNode;
    const int menu = add(shapes, QStringLiteral("Corvane-Menu"), Colour::Black, -1);
    for (int i = 0; i < nodes; ++i) {
        TreeNode node{};
        lib.vGetTree(uint16_t(i), &node);
        int parent = menu;
        // Level-0 nodes hang under the menu root; others need a parent already shown, so a node
        // listed before its parent is dropped, and with it all its descendants.
        if (node.u16Level != 0) {
            const auto it = shapeOfNode.find(node.u16ParentId);
            if (it == shapeOfNode.end())
                continue;  // its parent is not shown (later in the list, or missing)
            parent = it->second;
        }
        const QString name = node.pName ? QString::fromUtf8(node.pName) : QString();
        // A repeated id makes later children attach to the newest shape.
        shapeOfNode[node.u16Id] = add(shapes, name, Colour::Black, parent);
    }

    if (!lib.vGetEntry || !lib.ui16GetNumberOfEntries)
        return;
    const int entries = lib.ui16GetNumberOfEntries();
    const QByteArray path = QFile::encodeName(databasePath);
    std::vector<char> label(SimTreeBuilder::kEntryBuffer);
    std::vector<char> text(SimTreeBuilder::kEntryBuffer);
    for (int i = 0; i < entries; ++i) {
        // Zeroed for each entry, so text the library does not write reads as empty rather than as
        // the previous entry's.
        std::fill(label.begin(), label.end(), 0);
        std::fill(text.begin(), text.end(), 0);
        E2Entry entry{};
        entry.pValue = text.data();
        entry.pLabel = label.data();
        lib.vGetEntry(uint16_t(i), &entry, path.constData(), uint32_t(SimTreeBuilder::kEntryBuffer));
        const auto it = shapeOfNode.find(entry.u16NodeId);
        if (it == shapeOfNode.end())
            continue;
        // Label and value share one line, the label first.
        add(shapes, decoded(label.data(), label.size()) + decoded(text.data(), text.size()), Colour::Navy, it->second);
    }
}

}  // namespace

QStringList SimTreeBuilder::ValueLines(const QString& value)
{
    // Example: "a\r\nb" becomes "a", "b"; "a\r\n" becomes "a", ""; an empty value gives one empty
    // line.
    QStringList lines = (value + QStringLiteral("\r\n")).split(QStringLiteral("\r\n"));
    lines.removeLast();  // the piece behind the appended line end
    return lines;
}

std::vector<SimShape> SimTreeBuilder::BuildSimTree(const VeltranoFunctions& library, const QString& databasePath)
{
    std::vector<SimShape> shapes;
    try {
        // build appends to shapes directly, so whatever it made before an exception is returned.
        build(library, databasePath, shapes);
    } catch (...) {
        // The shapes made so far stay.
    }
    return shapes;
}

}  // namespace tavoservice
