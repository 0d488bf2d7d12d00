// The machine-data diagram from what the library answers: caption and value
// shapes, the menu in node order with orphans left out, entries under their
// nodes, and the library's calls in their order.

#include "tavoservice/servicedata/SimTree.h"

#include <cstring>
#include <stdexcept>
#include <tuple>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavoservice {
namespace {

// What the stand-in library answers, and the calls it saw.
struct Answers {
    // Per caption index, the caption and value texts served by caption() and value(); nodes and
    // entries serve tree() and entry() by index in the same way.
    std::vector<std::pair<std::string, std::string>> views;  // caption, value
    std::vector<TreeNode> nodes;
    std::vector<std::tuple<uint16_t, std::string, std::string>> entries;  // node, label, value
    // Names of the recorded calls, in order. caption() and tree() record nothing, so the expected
    // call lists leave them out.
    std::vector<std::string> calls;
    // The last path entry() received, used to check that BuildSimTree passes its path argument
    // through.
    std::string entryPath;
    // Makes nodes() throw after recording its call, to test that the exception does not escape
    // BuildSimTree.
    bool throwAtNodes = false;
};
// Points at the running fixture's Answers between SetUp and TearDown. The plain functions stored
// in VeltranoFunctions take no context, so they reach the answers through this global.
Answers* g_answers = nullptr;

// Zeroes the whole buffer and copies at most length - 1 bytes, so the text always ends in a zero.
// A caption that comes out with 63 characters therefore means the builder passed a 64-byte buffer.
void copy(const std::string& text, char* buffer, uint32_t length)
{
    std::memset(buffer, 0, length);
    std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), length - 1));
}

int32_t captions()
{
    g_answers->calls.push_back("captions");
    return int32_t(g_answers->views.size());
}
void caption(int32_t i, char* b, uint32_t n) { copy(g_answers->views[size_t(i)].first, b, n); }
void value(int32_t i, char* b, uint32_t n)
{
    g_answers->calls.push_back("value " + std::to_string(i));
    copy(g_answers->views[size_t(i)].second, b, n);
}
uint16_t nodes()
{
    g_answers->calls.push_back("nodes");
    if (g_answers->throwAtNodes)
        throw std::runtime_error("library fault");
    return uint16_t(g_answers->nodes.size());
}
void tree(uint16_t i, TreeNode* out) { *out = g_answers->nodes[i]; }
uint16_t entries()
{
    g_answers->calls.push_back("entries");
    return uint16_t(g_answers->entries.size());
}
// Records "entry i" and keeps the path. The E2Entry gets the node id plus label and value cut to
// length - 1 bytes, so the 255-byte texts seen in the tests mean the builder passes 256.
void entry(uint16_t i, E2Entry* out, const char* path, uint32_t length)
{
    g_answers->calls.push_back("entry " + std::to_string(i));
    g_answers->entryPath = path;
    const auto& [node, label, text] = g_answers->entries[i];
    out->u16NodeId = node;
    // Not terminated, as the library writes them.
    std::memcpy(out->pLabel, label.data(), std::min<size_t>(label.size(), length - 1));
    std::memcpy(out->pValue, text.data(), std::min<size_t>(text.size(), length - 1));
}

// The three caption functions are always set. With optional false, the node, tree, entry and
// entry-count members keep VeltranoFunctions' defaults, and the tests expect the menu to be left
// out.
VeltranoFunctions Library(bool optional = true)
{
    VeltranoFunctions f;
    f.i32GetNumberOfCaptions = captions;
    f.vGetCaption = caption;
    f.vGetValue = value;
    if (optional) {
        f.vGetTree = tree;
        f.ui16GetNumberOfNodes = nodes;
        f.vGetEntry = entry;
        f.ui16GetNumberOfEntries = entries;
    }
    return f;
}

// Renders each shape as "parent > text", with "-" for a root and a navy-ink mark. Parent is an
// index into the same vector and is negative for a root.
std::vector<std::string> Outline(const std::vector<SimShape>& shapes)
{
    std::vector<std::string> lines;
    for (const SimShape& s : shapes) {
        std::string parent = s.Parent < 0 ? "-" : shapes[size_t(s.Parent)].Text.toStdString();
        lines.push_back(parent + " > " + s.Text.toStdString() + (s.Ink == SimShape::Colour::Navy ? " (navy)" : ""));
    }
    return lines;
}

class SimTreeTest : public ::testing::Test {
protected:
    // Binds g_answers to this test's Answers only while the test runs.
    void SetUp() override { g_answers = &answers; }
    void TearDown() override { g_answers = nullptr; }
    Answers answers;
};

TEST_F(SimTreeTest, WorkingDataMenuAndEntries)
{
    answers.views = {{"Gerät", "a\r\nb"}, {"Pumpe", ""}};
    answers.nodes = {
        {10, 0, 0, "Einstellungen"},
        {11, 10, 1, "Regelung"},
        {12, 99, 1, "Waise"},       // its parent is not in the list
        {13, 14, 2, "Zu früh"},     // its parent comes later
        {14, 11, 2, "Grenzwerte"},
        {20, 0, 0, "Service"},
    };
    answers.entries = {{11, "Kp: ", "2,5"}, {12, "lost: ", "1"}, {13, "lost too: ", "2"}, {20, "Code: ", "[NV]"}};
    // Value "a\r\nb" shows with "\n". Waise is left out because 99 is no node, and "Zu früh"
    // because its parent 14 is placed only later, so a parent must come earlier in the list. The
    // entries of both vanish with them, and all entries follow the nodes, each label joined to its
    // value in navy.
    const std::vector<SimShape> shapes = SimTreeBuilder::BuildSimTree(Library(), QStringLiteral("/tmp/blob.db"));
    const std::vector<std::string> expected = {
        "- > Arbeitsdaten",
        "Arbeitsdaten > Gerät",
        "Gerät > a\nb (navy)",
        "Arbeitsdaten > Pumpe",
        "Pumpe >  (navy)",
        "- > Corvane-Menu",
        "Corvane-Menu > Einstellungen",
        "Einstellungen > Regelung",
        "Regelung > Grenzwerte",
        "Corvane-Menu > Service",
        "Regelung > Kp: 2,5 (navy)",
        "Service > Code: [NV] (navy)",
    };
    EXPECT_EQ(Outline(shapes), expected);
    // The library is asked in one pass: caption count, each value, node count, entry count, then
    // each entry by index.
    EXPECT_EQ(answers.calls, (std::vector<std::string>{"captions", "value 0", "value 1", "nodes", "entries", "entry 0",
                                                       "entry 1", "entry 2", "entry 3"}));
    EXPECT_EQ(answers.entryPath, "/tmp/blob.db");
}

TEST_F(SimTreeTest, MissingOptionalFunctionsLeaveTheMenuOut)
{
    answers.views = {{"Gerät", "x"}};
    answers.nodes = {{10, 0, 0, "Einstellungen"}};
    // Without the optional functions, only the working-data root, its caption and its value
    // remain: 3 shapes.
    EXPECT_EQ(SimTreeBuilder::BuildSimTree(Library(false), QString()).size(), 3u);

    // Nodes without entries.
    VeltranoFunctions noEntries = Library();
    noEntries.vGetEntry = nullptr;
    answers.entries = {{10, "a", "b"}};
    // Without vGetEntry, the menu root and its node are still added but no entry: 5 shapes.
    EXPECT_EQ(SimTreeBuilder::BuildSimTree(noEntries, QString()).size(), 5u);

    // No nodes: no menu root.
    answers.nodes.clear();
    // With an empty node list no Corvane-Menu root is made, so the result is again 3 shapes.
    EXPECT_EQ(SimTreeBuilder::BuildSimTree(Library(), QString()).size(), 3u);

    VeltranoFunctions none;
    // A default VeltranoFunctions yields no shapes at all, not even the working-data root.
    EXPECT_TRUE(SimTreeBuilder::BuildSimTree(none, QString()).empty());
}

TEST_F(SimTreeTest, AFailureKeepsTheShapesMadeSoFar)
{
    answers.views = {{"Gerät", "x"}};
    answers.nodes = {{10, 0, 0, "Einstellungen"}};
    answers.throwAtNodes = true;
    // nodes() throws after the working-data part is built, and those 3 shapes come back instead of
    // an exception.
    EXPECT_EQ(SimTreeBuilder::BuildSimTree(Library(), QString()).size(), 3u);
}

TEST_F(SimTreeTest, TextsFillTheirBuffers)
{
    // A caption of 100 bytes is cut to 63, a value to 6143; labels and
    // values of entries to 255 each.
    answers.views = {{std::string(100, 'c'), std::string(7000, 'v')}};
    answers.nodes = {{1, 0, 0, "n"}};
    answers.entries = {{1, std::string(300, 'l'), std::string(300, 'w')}};
    const std::vector<SimShape> shapes = SimTreeBuilder::BuildSimTree(Library(), QString());
    // The shapes are working root, caption, value, menu root, node and entry, so index 5 is the
    // entry.
    ASSERT_EQ(shapes.size(), 6u);
    EXPECT_EQ(shapes[1].Text.size(), 63);
    EXPECT_EQ(shapes[2].Text.size(), 6143);
    EXPECT_EQ(shapes[5].Text, QString(255, u'l') + QString(255, u'w'));
}

TEST_F(SimTreeTest, ACharacterCutByItsBufferIsDropped)
{
    // The library cuts at the buffer's length, also inside a character:
    // the diagram shows the whole characters before it, no stand-in sign.
    const std::string a = "\xC3\xA4", euro = "\xE2\x82\xAC", clef = "\xF0\x9D\x84\x9E";
    answers.views = {{std::string(62, 'c') + a, std::string(6141, 'v') + euro},
                     {std::string(60, 'c') + clef, std::string(6140, 'v') + clef}};
    answers.nodes = {{1, 0, 0, "n"}};
    answers.entries = {{1, std::string(254, 'l') + a, std::string(253, 'w') + euro}};
    const std::vector<SimShape> shapes = SimTreeBuilder::BuildSimTree(Library(), QString());
    // Eight shapes: root, caption and value twice, menu root, node and entry, so index 7 is the
    // entry.
    ASSERT_EQ(shapes.size(), 8u);
    EXPECT_EQ(shapes[1].Text, QString(62, u'c'));
    EXPECT_EQ(shapes[2].Text, QString(6141, u'v'));
    EXPECT_EQ(shapes[3].Text, QString(60, u'c'));
    EXPECT_EQ(shapes[4].Text, QString(6140, u'v'));
    EXPECT_EQ(shapes[7].Text, QString(254, u'l') + QString(253, u'w'));

    // Whole characters at the buffer's end stay, and a broken byte inside a
    // text is shown as such.
    answers.views = {{std::string(61, 'c') + a, "x\x80y" + euro}};
    answers.nodes.clear();
    const std::vector<SimShape> whole = SimTreeBuilder::BuildSimTree(Library(), QString());
    ASSERT_EQ(whole.size(), 3u);
    EXPECT_EQ(whole[1].Text, QString(61, u'c') + QChar(0xE4));
    EXPECT_EQ(whole[2].Text, QStringLiteral("x\uFFFDy\u20AC"));
}

TEST(SimTreeLinesTest, ValueLines)
{
    // Splits at CR LF; an empty text gives one empty line, and a trailing CR LF gives an empty
    // last line.
    EXPECT_EQ(SimTreeBuilder::ValueLines(QStringLiteral("a\r\nb")), (QStringList{"a", "b"}));
    EXPECT_EQ(SimTreeBuilder::ValueLines(QString()), QStringList{""});
    EXPECT_EQ(SimTreeBuilder::ValueLines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{"a", "", "b", ""}));
}

}  // namespace
}  // namespace tavoservice
