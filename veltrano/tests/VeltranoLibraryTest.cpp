// Loads libVeltrano.so by file name and binds its exports by name, the way
// TavoService does.

#include "Veltrano.h"

#include "MachineDatabase.h"
#include "Utf8Check.h"

#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <set>
#include <sstream>

using veltrano_test::MachineValues;
using veltrano_test::writeMachineDatabase;

namespace {

// The exports the library must define. The export test compares the defined dynamic symbols with
// exactly this set, so an added or removed export must be listed here as well.
const char *const kExports[] = {
    "Veltrano_vInit",
    "Veltrano_vReset",
    "Veltrano_bIsInitialized",
    "Veltrano_bSetVPCState",
    "Veltrano_vInterpretDevInfo",
    "Veltrano_vInterpretDevParam",
    "Veltrano_vGetTree",
    "Veltrano_ui16GetNumberOfNodes",
    "Veltrano_vGetEntry",
    "Veltrano_ui16GetNumberOfEntries",
    "Veltrano_i32GetNumberOfCaptions",
    "Veltrano_vGetCaption",
    "Veltrano_vGetValue",
};

// Loads the library afresh for each test and resolves every export into a function pointer; the
// tests call the library only through these pointers.
class VeltranoLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        library.setFileName(VELTRANO_LIBRARY_PATH);
        // A fatal failure in SetUp leaves every pointer null, and gtest then skips the test body.
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        vInit = bind<Veltrano_vInit_t>("Veltrano_vInit");
        vReset = bind<Veltrano_vReset_t>("Veltrano_vReset");
        bIsInitialized = bind<Veltrano_bIsInitialized_t>("Veltrano_bIsInitialized");
        bSetVPCState = bind<Veltrano_bSetVPCState_t>("Veltrano_bSetVPCState");
        vInterpretDevInfo = bind<Veltrano_vInterpretDevInfo_t>("Veltrano_vInterpretDevInfo");
        vInterpretDevParam = bind<Veltrano_vInterpretDevParam_t>("Veltrano_vInterpretDevParam");
        vGetTree = bind<Veltrano_vGetTree_t>("Veltrano_vGetTree");
        ui16GetNumberOfNodes = bind<Veltrano_ui16GetNumberOfNodes_t>("Veltrano_ui16GetNumberOfNodes");
        vGetEntry = bind<Veltrano_vGetEntry_t>("Veltrano_vGetEntry");
        ui16GetNumberOfEntries = bind<Veltrano_ui16GetNumberOfEntries_t>("Veltrano_ui16GetNumberOfEntries");
        i32GetNumberOfCaptions = bind<Veltrano_i32GetNumberOfCaptions_t>("Veltrano_i32GetNumberOfCaptions");
        vGetCaption = bind<Veltrano_vGetCaption_t>("Veltrano_vGetCaption");
        vGetValue = bind<Veltrano_vGetValue_t>("Veltrano_vGetValue");
    }

    void TearDown() override
    {
        // Runs only when the load succeeded, since vReset is bound only then.
        if (library.isLoaded())
            vReset();
        library.unload();
    }

    template <typename F>
    F bind(const char *name)
    {
        // The check is non-fatal, so every name that fails to resolve is reported in one run.
        auto function = reinterpret_cast<F>(library.resolve(name));
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    // A path inside the test's temporary folder; the default is the database the tests write.
    std::string path(const char *name = "machine.db") const { return dir.filePath(name).toStdString(); }

    // A view text or caption fetched through a buffer of length bytes.
    std::string text(Veltrano_vGetCaption_t get, int32_t index, uint32_t length = 6144)
    {
        // Filled with '#' so that c_str below stops at the first zero the call wrote; the string's
        // own terminator after length bytes bounds it otherwise.
        std::string buffer(length, '#');
        get(index, buffer.data(), length);
        return std::string(buffer.c_str());
    }

    QLibrary library;
    QTemporaryDir dir;
    Veltrano_vInit_t vInit = nullptr;
    Veltrano_vReset_t vReset = nullptr;
    Veltrano_bIsInitialized_t bIsInitialized = nullptr;
    Veltrano_bSetVPCState_t bSetVPCState = nullptr;
    Veltrano_vInterpretDevInfo_t vInterpretDevInfo = nullptr;
    Veltrano_vInterpretDevParam_t vInterpretDevParam = nullptr;
    Veltrano_vGetTree_t vGetTree = nullptr;
    Veltrano_ui16GetNumberOfNodes_t ui16GetNumberOfNodes = nullptr;
    Veltrano_vGetEntry_t vGetEntry = nullptr;
    Veltrano_ui16GetNumberOfEntries_t ui16GetNumberOfEntries = nullptr;
    Veltrano_i32GetNumberOfCaptions_t i32GetNumberOfCaptions = nullptr;
    Veltrano_vGetCaption_t vGetCaption = nullptr;
    Veltrano_vGetValue_t vGetValue = nullptr;
};

} // namespace

TEST(VeltranoInterface, RecordLayout)
{
    // With 8-byte pointers, the three 16-bit fields take bytes 0 to 5 and pName aligns to 8,
    // giving a 16-byte node.
    static_assert(sizeof(void *) == 8, "the records are checked for 64-bit builds");
    EXPECT_EQ(offsetof(TreeNode, u16Id), 0u);
    EXPECT_EQ(offsetof(TreeNode, u16ParentId), 2u);
    EXPECT_EQ(offsetof(TreeNode, u16Level), 4u);
    EXPECT_EQ(offsetof(TreeNode, pName), 8u);
    EXPECT_EQ(sizeof(TreeNode), 16u);
    // The 16-bit node id is padded to 8 bytes, so both pointers start on 8-byte boundaries.
    EXPECT_EQ(offsetof(E2Entry, u16NodeId), 0u);
    EXPECT_EQ(offsetof(E2Entry, pValue), 8u);
    EXPECT_EQ(offsetof(E2Entry, pLabel), 16u);
}

TEST_F(VeltranoLibrary, ExportsItsThirteenFunctionsAndNothingElse)
{
    // Every listed name must resolve, and nm's defined dynamic symbols must equal the list, so
    // nothing else is exported.
    for (const char *name : kExports)
        EXPECT_NE(library.resolve(name), nullptr) << name;

    QProcess nm;
    // -D reads the dynamic symbol table and --defined-only drops imported, undefined symbols.
    nm.start(VELTRANO_NM, {"-D", "--defined-only", VELTRANO_LIBRARY_PATH});
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0);
    std::set<std::string> defined;
    std::istringstream lines(nm.readAllStandardOutput().toStdString());
    std::string address, type, name;
    // Each line is read as address, type letter and name. Undefined symbols print without an
    // address and would shift these fields, which the defined-only option keeps out.
    while (lines >> address >> type >> name)
        defined.insert(name);
    EXPECT_EQ(defined, std::set<std::string>(std::begin(kExports), std::end(kExports)));
}

TEST_F(VeltranoLibrary, FreshLibraryIsNotInitialized)
{
    // Before any vInit, every view index answers the fixed not-initialized text, even 36, one past
    // the last caption. Captions need no load; index 36 and -1 give Invalid Key.
    EXPECT_EQ(bIsInitialized(), 0);
    EXPECT_EQ(text(vGetValue, 0), "Not initialized");
    EXPECT_EQ(text(vGetValue, 36), "Not initialized");
    EXPECT_EQ(i32GetNumberOfCaptions(), 36);
    EXPECT_EQ(text(vGetCaption, 0, 64), "Gerätetyp");
    EXPECT_EQ(text(vGetCaption, 36, 64), "Invalid Key");
    EXPECT_EQ(text(vGetCaption, -1, 64), "Invalid Key");
}

TEST_F(VeltranoLibrary, TextBuffersAreZeroFilledAndCut)
{
    // Eight bytes prefilled with '#' show how many bytes a call writes. A length of n gives at
    // most n - 1 text bytes and a zero. Length 5 keeps "Ger", the lead byte C3 of ä and a zero,
    // and leaves byte 5 untouched.
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    vGetCaption(0, buffer, 5);
    EXPECT_EQ(std::string(buffer, 6), std::string("Ger\xC3\0#", 6)) << "cut inside the two-byte character";
    std::memset(buffer, '#', sizeof buffer);
    vGetCaption(0, buffer, 6);
    EXPECT_EQ(std::string(buffer, 7), std::string("Ger\xC3\xA4\0#", 7)) << "the whole character fits";

    std::memset(buffer, '#', sizeof buffer);
    vGetCaption(0, buffer, 1);
    // Length 1 leaves room only for the terminating zero.
    EXPECT_EQ(std::string(buffer, 2), std::string("\0#", 2));

    std::memset(buffer, '#', sizeof buffer);
    vGetCaption(0, buffer, 0);
    vGetValue(0, buffer, 0);
    EXPECT_EQ(std::string(buffer, 2), "##") << "length 0 writes nothing";

    std::memset(buffer, '#', sizeof buffer);
    // Index 5 before a load: "Not initialized" cut to seven bytes plus the zero fills all eight.
    vGetValue(5, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("Not ini\0", 8));

    // Null buffers must be tolerated; the test only requires that these calls return.
    vGetCaption(0, nullptr, 64);
    vGetValue(0, nullptr, 64);
}

TEST_F(VeltranoLibrary, ViewTextsAreCutAtTheBufferLength)
{
    // The device view holds two-byte characters (ä, ü, °) and, with this name,
    // a three-byte one; every buffer size gives the first length - 1 bytes,
    // a character split or not.
    writeMachineDatabase(path(), MachineValues{{132, "Ger\xE2\x82\xAC\xC3\xBC"}, {208, "21"}});
    // vInit returns 1 for a successful load.
    ASSERT_EQ(vInit(path().c_str()), 1);
    const std::string whole = text(vGetValue, 0);
    ASSERT_TRUE(veltrano_test::isValidUtf8(whole));
    // Lengths run from 1 to one past the size, so the last buffer holds the whole text and its
    // zero.
    for (uint32_t length = 1; length <= whole.size() + 1; ++length)
        ASSERT_EQ(text(vGetValue, 0, length), whole.substr(0, length - 1)) << length;
}

TEST_F(VeltranoLibrary, LoadResetAndInvalidKey)
{
    writeMachineDatabase(path(), MachineValues{{1, "1"}}); // no table EEPROM_2G
    EXPECT_EQ(vInit(path().c_str()), 1);
    EXPECT_EQ(bIsInitialized(), 1);
    // Index 36 gave the not-initialized text before the load and gives Invalid Key now, so the
    // not-initialized answer takes precedence over the range check.
    EXPECT_EQ(text(vGetValue, 36), "Invalid Key");
    EXPECT_EQ(text(vGetValue, 0).substr(0, 6), "Name\r\n");

    vReset();
    EXPECT_EQ(bIsInitialized(), 0);
    EXPECT_EQ(text(vGetValue, 0), "Not initialized");

    // A failed open must not create the file. A null path is refused as well.
    EXPECT_EQ(vInit(path("absent.db").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(path("absent.db")));
    EXPECT_EQ(vInit(nullptr), 0);
}

TEST_F(VeltranoLibrary, OnlyRegularFilesAreOpened)
{
    // A pipe without a writer would keep SQLite's open waiting for ever; a
    // folder or a device is no database either. Each is refused at once.
    ASSERT_EQ(::mkfifo(path("pipe.db").c_str(), 0600), 0);
    std::filesystem::create_directory(path("folder.db"));
    writeMachineDatabase(path(), MachineValues{{1, "1"}});
    std::filesystem::create_symlink(path(), path("link.db"));
    const struct {
        std::string path;
        int32_t result;
    } cases[] = {{path("pipe.db"), 0}, {path("folder.db"), 0}, {"/dev/zero", 0}, {path("link.db"), 1}};
    for (const auto &c : cases) {
        // The load and the entries' own reading of the file.
        auto call = std::async(std::launch::async, [&] {
            const int32_t loaded = vInit(c.path.c_str());
            char label[64] = {}, text[64] = {};
            E2Entry entry{0, text, label};
            // vGetEntry opens the file through its own path argument, so it is checked apart from
            // vInit.
            vGetEntry(0, &entry, c.path.c_str(), sizeof label);
            return loaded;
        });
        // Every 20 seconds of waiting records a failure and opens the FIFO for writing so a
        // blocked reader can go on. A non-blocking write-open fails at once when no reader has the
        // FIFO open, so the attempt never waits itself.
        while (call.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            // Let a waiting open go on, so that the test ends.
            const int writer = ::open(c.path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            ADD_FAILURE() << c.path << " was not refused at once";
        }
        EXPECT_EQ(call.get(), c.result) << c.path;
    }
}

TEST_F(VeltranoLibrary, AViewWithoutEndIsStoppedWithTheRealBounds)
{
    // Ends after the library's own bound (a few seconds); the view texts
    // keep their fixed text. The reasons, under lowered bounds, are in
    // HostileDatabaseTest.
    veltrano_test::writeMachineDatabaseFromSql(
        path(), "CREATE VIEW EEPROM AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
                "SELECT x + 100 AS ADRID, x AS ADDEZ, x AS ENTRY FROM r;");
    // The recursive view never ends. vInit returns 0, and the view texts stay unavailable.
    EXPECT_EQ(vInit(path().c_str()), 0);
    EXPECT_EQ(text(vGetValue, 0), "Not initialized");
}

TEST_F(VeltranoLibrary, TreeAndEntries)
{
    // The tree and entry tables are fixed in the library and answer without any vInit.
    ASSERT_EQ(ui16GetNumberOfNodes(), 147);
    TreeNode node{};
    // Index 146 is the last of 147 nodes; index 147 is out of range and yields id 0.
    vGetTree(146, &node);
    EXPECT_EQ(node.u16Id, 174);
    EXPECT_EQ(node.u16ParentId, 178);
    EXPECT_EQ(node.u16Level, 4);
    EXPECT_STREQ(node.pName, "Abgleich");
    vGetTree(147, &node);
    EXPECT_EQ(node.u16Id, 0);
    // A null node record must be tolerated.
    vGetTree(0, nullptr);

    ASSERT_EQ(ui16GetNumberOfEntries(), 161);
    // vInit is never called here; the entry values come from the database file passed to
    // vGetEntry.
    writeMachineDatabase(path(), MachineValues{{5440, "1"}, {5436, "3232235777"}});
    char value[256] = {};
    char label[256] = {};
    E2Entry entry{0, value, label};
    vGetEntry(0, &entry, path().c_str(), sizeof value);
    EXPECT_EQ(entry.u16NodeId, 15);
    EXPECT_STREQ(value, "Prozess (Kaskade)");
    // Cleared so that a shorter second value cannot pass on bytes of the first.
    std::memset(value, 0, sizeof value);
    vGetEntry(20, &entry, path().c_str(), sizeof value);
    EXPECT_EQ(entry.u16NodeId, 136);
    EXPECT_STREQ(value, "192.168.1.1");
    EXPECT_STREQ(label, "IP-Adresse :    ");

    // A nonzero id set beforehand must become 0 for index 161, one past the last entry.
    entry.u16NodeId = 7;
    vGetEntry(161, &entry, path().c_str(), sizeof value);
    EXPECT_EQ(entry.u16NodeId, 0);
    vGetEntry(0, &entry, nullptr, sizeof value); // no path: nothing to read
    vGetEntry(0, nullptr, path().c_str(), sizeof value);
}

TEST_F(VeltranoLibrary, VpcStateAndIgnoredData)
{
    const char text[] = "VPC serial no: 7";
    // Returns 1 only when the given bytes contain the VPC serial marker; a null text, zero length
    // or other text gives 0.
    EXPECT_EQ(bSetVPCState(nullptr, 4), 0);
    EXPECT_EQ(bSetVPCState(text, sizeof text - 1), 1);
    EXPECT_EQ(bSetVPCState(text, 0), 0);
    EXPECT_EQ(bSetVPCState("other", 5), 0);
    const uint8_t data[3] = {1, 2, 3};
    // Any data is accepted, even a null pointer with a nonzero length, and these calls have no
    // effect the test observes.
    vInterpretDevInfo(data, sizeof data);
    vInterpretDevParam(data, sizeof data);
    vInterpretDevInfo(nullptr, 100);
    vInterpretDevParam(nullptr, 100);
}
