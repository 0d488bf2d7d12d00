// Loads a machine-data database made from the fuzzer's bytes and reads
// every caption, view text, menu node and parameter entry through the C
// interface, as TavoService does with a service package's database.
//
// Input: the first byte chooses the form. 'S': the rest is the database
// file itself (SQLite's reading of a damaged file, through our load).
// Otherwise the rest is a list of rows for tables EEPROM and EEPROM_2G,
// with typed or untyped columns, so that the look-ups meet every kind of
// value at the addresses the views read.
//
// Besides crashes and sanitizer reports it checks that the load's own
// merging of the two tables gives the rows of SQLite's UNION. The bounds of
// the database work are lowered, so that a hostile schema (a view without
// end) costs a fraction of a second.

#include "Veltrano.h"
#include "core/DatabaseWork.h"
#include "core/SimfileBuffer.h"

#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class Input {
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    bool empty() const { return m_position >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_position++]; }
    uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    std::string bytes(size_t count)
    {
        std::string text;
        while (count-- > 0 && !empty())
            text += static_cast<char>(byte());
        return text;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_position = 0;
};

const std::string &databasePath()
{
    // In memory where the system offers it: a file is written per input.
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string path = folder + "/fuzz_machine_database." + std::to_string(getpid()) + ".db";
    return path;
}

void exec(sqlite3 *db, const std::string &sql)
{
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The value of one column: numbers of the sizes the views read, texts of
// digits and of anything, reals, NULL and blobs.
void bindValue(sqlite3_stmt *statement, int column, Input &in)
{
    const uint8_t kind = in.byte();
    switch (kind % 8) {
    case 0:
        sqlite3_bind_int64(statement, column, static_cast<int8_t>(in.byte()));
        break;
    case 1:
        sqlite3_bind_int64(statement, column, static_cast<int16_t>(in.word()));
        break;
    case 2: {
        const int64_t high = static_cast<int16_t>(in.word());
        sqlite3_bind_int64(statement, column, high * 65536 + in.word());
        break;
    }
    case 3: {
        const std::string text = std::to_string(static_cast<int16_t>(in.word())) + "." + std::to_string(in.byte());
        sqlite3_bind_text(statement, column, text.c_str(), -1, SQLITE_TRANSIENT);
        break;
    }
    case 4: {
        const std::string text = in.bytes(kind / 8 % 40);
        sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    case 5:
        sqlite3_bind_double(statement, column, static_cast<int16_t>(in.word()) / 4.0);
        break;
    case 6:
        sqlite3_bind_null(statement, column);
        break;
    default: {
        const std::string blob = in.bytes(kind / 8 % 8);
        sqlite3_bind_blob(statement, column, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

void writeRows(Input &in)
{
    std::remove(databasePath().c_str());
    sqlite3 *db = nullptr;
    if (sqlite3_open(databasePath().c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    const uint8_t schema = in.byte();
    exec(db, "PRAGMA journal_mode=OFF");
    exec(db, "PRAGMA synchronous=OFF");
    exec(db, "BEGIN");
    exec(db, schema & 1 ? "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT)"
                        : "CREATE TABLE EEPROM (ADRID, ADDEZ, ENTRY)");
    if (schema & 2)
        exec(db, schema & 4 ? "CREATE TABLE EEPROM_2G (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT)"
                            : "CREATE TABLE EEPROM_2G (ADRID, ADDEZ, ENTRY COLLATE NOCASE)");
    sqlite3_stmt *insert[2] = {};
    sqlite3_prepare_v2(db, "INSERT INTO EEPROM VALUES (?1, ?2, ?3)", -1, &insert[0], nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO EEPROM_2G VALUES (?1, ?2, ?3)", -1, &insert[1], nullptr);
    while (!in.empty()) {
        const uint8_t head = in.byte();
        sqlite3_stmt *statement = insert[head & 1];
        if (!statement)
            continue;
        sqlite3_bind_int64(statement, 1, head & 2 ? 100 + (head >> 2) : head >> 2);
        // Mostly addresses the views read (below 12288), now and then any
        // value at all.
        if (head & 0x80)
            bindValue(statement, 2, in);
        else
            sqlite3_bind_int64(statement, 2, in.word() % 12288);
        bindValue(statement, 3, in);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(insert[0]);
    sqlite3_finalize(insert[1]);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

void writeFile(const uint8_t *data, size_t size)
{
    FILE *file = std::fopen(databasePath().c_str(), "wb");
    if (!file)
        return;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

void checkUnionMerge()
{
    const std::string left = "SELECT ADDEZ,ENTRY FROM EEPROM WHERE ADRID < 100";
    const std::string right = "SELECT ADDEZ,ENTRY FROM EEPROM_2G WHERE ADRID < 100";
    const bool merged = SimfileBuffer::bInitDatabaseUnion(databasePath(), left, right, 2);
    const bool mergeStopped = veltrano::DatabaseWork::bStopped();
    const auto mergedRows = SimfileBuffer::sSimfile;
    const bool unionLoaded = SimfileBuffer::bInitDatabase(databasePath(), left + " UNION " + right, 2);
    // The two do different work: one may pass a bound the other does not.
    if (mergeStopped || veltrano::DatabaseWork::bStopped())
        return;
    if (merged != unionLoaded || mergedRows != SimfileBuffer::sSimfile) {
        std::fprintf(stderr, "merged rows differ from the UNION's (%zu against %zu)\n", mergedRows.size(),
                     SimfileBuffer::sSimfile.size());
        std::abort();
    }
}

void readEverything()
{
    const char *path = databasePath().c_str();
    Veltrano_vInit(path);
    static char caption[64];
    static char text[6144];
    for (int32_t index = -1; index <= Veltrano_i32GetNumberOfCaptions(); ++index) {
        Veltrano_vGetCaption(index, caption, sizeof caption);
        Veltrano_vGetValue(index, text, sizeof text);
    }
    TreeNode node{};
    for (uint16_t index = 0; index <= Veltrano_ui16GetNumberOfNodes(); ++index)
        Veltrano_vGetTree(index, &node);
    static char value[256];
    static char label[256];
    for (uint16_t index = 0; index <= Veltrano_ui16GetNumberOfEntries(); ++index) {
        E2Entry entry{0, value, label};
        Veltrano_vGetEntry(index, &entry, path, sizeof value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    veltrano::DatabaseWork::limits().work.steps = 20'000'000;
    veltrano::DatabaseWork::limits().work.time = std::chrono::milliseconds(300);
    if (data[0] == 'S') {
        writeFile(data + 1, size - 1);
    } else {
        Input in(data + 1, size - 1);
        writeRows(in);
    }
    checkUnionMerge();
    readEverything();
    std::remove(databasePath().c_str());
    return 0;
}
