// Times libVeltrano through its C interface the way TavoService uses it:
// load a machine-data database, fetch every caption and view text, every
// menu node and every parameter entry.
//
//   bench_veltrano make-db PATH          writes a 20,000-row database
//   bench_veltrano run LIBRARY PATH [N]  N rounds, one line per round:
//                                        total load captions nodes entries cpu
//                                        (milliseconds; cpu: the process's
//                                        processor time of the round)

#include "Veltrano.h"

#include <sqlite3.h>

#include <dlfcn.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Wall time from a steady clock, so a change to the system clock during a round does not distort
// it.
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this process in milliseconds: what a round costs
// whatever else runs on the machine.
double processorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    // Seconds and nanoseconds combined into milliseconds: 2 s and 500,000,000 ns give 2500.0. The
    // clock counts every thread of the process.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Any failing statement ends the program with 1 after printing the message SQLite gives, or a
// generic one.
void exec(sqlite3 *db, const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", message ? message : "sqlite error");
        std::exit(1);
    }
}

// A unit's dump: 16,000 addresses below ADRID 100 (numbers of every width,
// negative ones, decimals and a few texts), 4,000 rows of other ADRIDs, and
// a second table with the addresses a 2G controller adds.
int makeDatabase(const char *path)
{
    // Removed first so that CREATE TABLE below finds no old tables; it would fail on an existing
    // one.
    std::remove(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path, &db) != SQLITE_OK)
        return 1;
    // All inserts share one transaction, so the rows are committed together rather than one at a
    // time.
    exec(db, "BEGIN");
    exec(db, "CREATE TABLE EEPROM (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT)");
    exec(db, "CREATE TABLE EEPROM_2G (ADRID INTEGER, ADDEZ INTEGER, ENTRY TEXT)");
    sqlite3_stmt *eeprom = nullptr;
    sqlite3_stmt *eeprom2g = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO EEPROM VALUES (?1, ?2, ?3)", -1, &eeprom, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO EEPROM_2G VALUES (?1, ?2, ?3)", -1, &eeprom2g, nullptr);
    // A fixed seed gives the same database on every run, so timings of different library builds
    // compare.
    std::mt19937 random(20000);
    const auto insert = [](sqlite3_stmt *statement, int adrid, int addez, const std::string &entry) {
        sqlite3_bind_int(statement, 1, adrid);
        sqlite3_bind_int(statement, 2, addez);
        // SQLITE_TRANSIENT makes SQLite copy the text, because entry is a temporary that ends with
        // the call.
        sqlite3_bind_text(statement, 3, entry.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(statement);
        // Reset lets the one prepared statement be bound and stepped again for the next row.
        sqlite3_reset(statement);
    };
    const auto entryFor = [&](int address) -> std::string {
        // Eight cases with equal odds; cases 5 to 7 fall to the default, so 3 in 8 entries are 0
        // to 999.
        switch (random() % 8) {
        case 0:
            return std::to_string(static_cast<int>(random() % 256));
        case 1:
            return std::to_string(static_cast<int>(random() % 65536) - 32768);
        case 2:
            // mt19937 yields 0 to 4294967295; subtracting 2^31 spreads the result over the whole
            // signed 32-bit range.
            return std::to_string(static_cast<int64_t>(random()) - 2147483648LL);
        case 3:
            return std::to_string(random() % 1000) + "." + std::to_string(random() % 100);
        case 4:
            // Text entries appear only for addresses in this range; every other address gets "0"
            // in this case.
            return address >= 10216 && address < 10280 ? "unit-" + std::to_string(address) : "0";
        default:
            return std::to_string(static_cast<int>(random() % 1000));
        }
    };
    // Addresses are shuffled, as a dump does not come sorted.
    std::vector<int> addresses(16000);
    for (int k = 0; k < 16000; ++k)
        addresses[k] = k;
    std::shuffle(addresses.begin(), addresses.end(), random);
    for (const int address : addresses)
        insert(eeprom, 1 + static_cast<int>(random() % 99), address, entryFor(address));
    for (int k = 0; k < 4000; ++k)
        insert(eeprom, 100 + static_cast<int>(random() % 100), static_cast<int>(random() % 16000), entryFor(k));
    for (int address = 16000; address < 16500; ++address)
        insert(eeprom2g, 1, address, entryFor(address));
    sqlite3_finalize(eeprom);
    sqlite3_finalize(eeprom2g);
    exec(db, "COMMIT");
    sqlite3_close(db);
    return 0;
}

// Looks a symbol up by name and ends the program with 1, naming it, when the library lacks it.
template <typename F>
F bind(void *library, const char *name)
{
    void *symbol = dlsym(library, name);
    if (!symbol) {
        std::fprintf(stderr, "%s missing\n", name);
        std::exit(1);
    }
    return reinterpret_cast<F>(symbol);
}

int run(const char *libraryPath, const char *path, int rounds)
{
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than inside a
    // timed round.
    void *library = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    const auto vInit = bind<Veltrano_vInit_t>(library, "Veltrano_vInit");
    const auto captions = bind<Veltrano_i32GetNumberOfCaptions_t>(library, "Veltrano_i32GetNumberOfCaptions");
    const auto vGetCaption = bind<Veltrano_vGetCaption_t>(library, "Veltrano_vGetCaption");
    const auto vGetValue = bind<Veltrano_vGetValue_t>(library, "Veltrano_vGetValue");
    const auto nodes = bind<Veltrano_ui16GetNumberOfNodes_t>(library, "Veltrano_ui16GetNumberOfNodes");
    const auto vGetTree = bind<Veltrano_vGetTree_t>(library, "Veltrano_vGetTree");
    const auto entries = bind<Veltrano_ui16GetNumberOfEntries_t>(library, "Veltrano_ui16GetNumberOfEntries");
    const auto vGetEntry = bind<Veltrano_vGetEntry_t>(library, "Veltrano_vGetEntry");

    // The buffer sizes TavoService passes.
    static char caption[64];
    static char text[6144];
    static char value[256];
    static char label[256];
    std::size_t bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        const Clock::time_point start = Clock::now();
        const double processorStart = processorMilliseconds();
        // The database is loaded again in every round, so each round's load time includes a full
        // reload.
        if (vInit(path) != 1) {
            std::fprintf(stderr, "load failed\n");
            return 1;
        }
        const double load = millisecondsSince(start);
        Clock::time_point phase = Clock::now();
        // The count is asked for again on every pass of the loop, so those calls are part of the
        // timed phase.
        for (int32_t index = 0; index < captions(); ++index) {
            vGetCaption(index, caption, sizeof caption);
            vGetValue(index, text, sizeof text);
            bytes += std::strlen(text);
        }
        const double texts = millisecondsSince(phase);
        phase = Clock::now();
        TreeNode node{};
        for (uint16_t index = 0; index < nodes(); ++index)
            vGetTree(index, &node);
        const double tree = millisecondsSince(phase);
        phase = Clock::now();
        for (uint16_t index = 0; index < entries(); ++index) {
            // The header asks for zero-filled buffers, and an entry is copied without a
            // terminator. Zeroing before each call keeps strlen within the text just written.
            std::memset(value, 0, sizeof value);
            std::memset(label, 0, sizeof label);
            E2Entry entry{0, value, label};
            // One length serves both buffers, which are the same size.
            vGetEntry(index, &entry, path, sizeof value);
            bytes += std::strlen(value);
        }
        const double entryTime = millisecondsSince(phase);
        // Columns: total, load, texts, tree, entries, then the processor time of the round.
        std::printf("%.3f %.3f %.3f %.3f %.3f %.3f\n", millisecondsSince(start), load, texts, tree, entryTime,
                    processorMilliseconds() - processorStart);
    }
    // Goes to stderr so that stdout holds only the timing lines.
    std::fprintf(stderr, "%zu bytes of text\n", bytes / static_cast<std::size_t>(rounds));
    dlclose(library);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "make-db") == 0)
        return makeDatabase(argv[2]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "run") == 0)
        return run(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 1);
    std::fprintf(stderr, "usage: %s make-db PATH | run LIBRARY PATH [ROUNDS]\n", argv[0]);
    return 2;
}
