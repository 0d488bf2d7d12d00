// The machine-data table read from a database file, against the sqlite3
// program's output of the same query.

#include "tavoservice/servicedata/MachineDataTable.h"

#include "MachineDatabase.h"
#include "spr/Spr.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace tavoservice {
namespace {

using veltrano_test::MachineRow;
using veltrano_test::MachineRows;

// Checks MachineDatabase::ShowDbTable against the sqlite3 command-line program. Each test writes a
// database file into the fixture's temporary folder, opens it through MachineDatabase, and
// compares the resulting MachineTable with expected rows, statuses and failure texts. It also
// checks the MachineTableCells grid built from that table. Several tests narrow the read's bounds
// with the static MachineDatabase::SetLimits just before Show, then call it again with two
// arguments right after, to put the step and cell bounds back to their k defaults. The last two
// tests check that opening never creates or changes a file, and that a BlobDbFile removes its file
// and journal when an exception leaves its scope.
QStringList Sqlite3Lines(const QString& path, const QString& sql)
{
    QProcess p;
    // The '|' separator gives the shell's lines the same form that OurLines builds, so whole lists
    // can be compared; the SQL goes in as an argument, not through stdin.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-separator"), QStringLiteral("|"), path, sql});
    // A run over 30 s or a nonzero exit gives one line holding stderr; it cannot equal a table's
    // lines, so the comparison fails and prints why.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(p.readAllStandardError())};
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    // The shell ends its output with a newline; without the chop, split would add an empty last
    // element.
    if (out.endsWith(u'\n'))
        out.chop(1);
    // An empty output must give an empty list, as OurLines does for zero rows; split would give
    // one empty string instead.
    return out.isEmpty() ? QStringList() : out.split(u'\n');
}

// Prints a MachineTable the way the sqlite3 shell does: one line per row, the cells of columns 0
// to Columns.size()-1 joined by '|'.
QStringList OurLines(const MachineTable& t)
{
    QStringList lines;
    for (int r = 0; r < t.Rows; ++r) {
        QStringList cells;
        for (int c = 0; c < t.Columns.size(); ++c)
            cells << t.Cell(r, c);
        lines << cells.join(u'|');
    }
    return lines;
}

// Runs raw SQL on a file, creating it if missing, to build databases that writeMachineDatabase
// does not make: a wrong table, or views. A failing ASSERT_EQ returns from this helper only; the
// calling test goes on with a failure recorded.
void Execute(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // sqlite3_free accepts null, so it runs whether or not an error text was set.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Fixture that hands out fresh, numbered database files in one temporary folder and reads them
// back through MachineDatabase.
class MachineDataTableTest : public ::testing::Test {
protected:
    QString Database(const MachineRows& rows)
    {
        // The pre-incremented counter gives m1.db, m2.db and so on, so one test can make several
        // databases without clashes.
        const QString path = m_dir.filePath(QStringLiteral("m%1.db").arg(++m_count));
        veltrano_test::writeMachineDatabase(QFile::encodeName(path).toStdString(), rows);
        return path;
    }
    // A failed Open marks the test failed, but the method still returns whatever ShowDbTable gives
    // for the unopened database.
    MachineTable Show(const QString& path, const QString& table = QStringLiteral("eeprom"))
    {
        MachineDatabase db;
        EXPECT_TRUE(db.Open(path));
        return db.ShowDbTable(table);
    }

    QTemporaryDir m_dir;
    int m_count = 0;
};

TEST_F(MachineDataTableTest, GridAsSqlite3ShowsTheTable)
{
    MachineRows rows;
    // Out of order, mixed types, UTF-8, NULL, an address that is no number.
    for (int i = 0; i < 300; ++i)
        rows.push_back({std::to_string((i * 7919) % 1000), "v" + std::to_string(i), 1 + i % 3});
    // A non-ASCII UTF-8 value must come out as the same text on both sides.
    rows.push_back({"12", std::string("K\xc3\xa4ltemittel"), 2});
    // A NULL entry, which the sqlite3 shell prints as an empty field.
    rows.push_back({"13", std::nullopt, 2});
    rows.push_back({"x9", "not a number", 2});
    const QString path = Database(rows);
    const MachineTable t = Show(path);
    ASSERT_EQ(t.status, MachineTable::Status::Read);
    EXPECT_EQ(t.Columns, (QStringList{"ADRID", "ADDEZ", "ENTRY"}));
    EXPECT_TRUE(t.DescrColumn);
    // 300 generated rows plus the three added by hand.
    EXPECT_EQ(t.Rows, 303);
    // Both lists must match line by line, so ShowDbTable has to order its rows as ORDER BY adrid,
    // addez does.
    EXPECT_EQ(OurLines(t), Sqlite3Lines(path, QStringLiteral("SELECT * FROM eeprom ORDER BY adrid, addez")));

    // The window's grid: the names in row 0, "descr" behind them, the row
    // numbers in column 0.
    const MachineTableCells cells(t);
    // One heading row over the 303 data rows.
    EXPECT_EQ(cells.RowCount(), 304);
    // Column 0 for row numbers, three table columns, one for descr: 1 + 3 + 1 = 5.
    EXPECT_EQ(cells.ColumnCount(), 5);
    EXPECT_EQ(cells.Cell(0, 0), QString());
    EXPECT_EQ(cells.Cell(0, 1), QStringLiteral("ADRID"));
    EXPECT_EQ(cells.Cell(0, 4), QStringLiteral("descr"));
    // Row numbers count from 1, so grid row r shows r.
    EXPECT_EQ(cells.Cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(cells.Cell(303, 0), QStringLiteral("303"));
    EXPECT_EQ(cells.Cell(1, 4), QString());
}

TEST_F(MachineDataTableTest, ThreeRows)
{
    // Grid column 1 is ADRID, so columns 2 and 3 are ADDEZ and ENTRY; the expected "10a" shows
    // that each MachineRow is {addez, entry, adrid}. Read back by adrid then addez, the rows come
    // out as (1,10,a), (1,20,b), (2,30,c).
    const MachineTable t = Show(Database({{"30", "c", 2}, {"10", "a", 1}, {"20", "b", 1}}));
    const MachineTableCells cells(t);
    EXPECT_EQ(cells.RowCount(), 4);
    EXPECT_EQ(cells.ColumnCount(), 5);
    QStringList column;
    for (int r = 1; r < 4; ++r)
        column << cells.Cell(r, 2) + cells.Cell(r, 3);
    EXPECT_EQ(column, (QStringList{"10a", "20b", "30c"}));
}

TEST_F(MachineDataTableTest, AnEmptyTableGivesTheHeadingRowOnly)
{
    const MachineTable t = Show(Database({}));
    EXPECT_EQ(t.status, MachineTable::Status::Read);
    EXPECT_EQ(t.Rows, 0);
    const MachineTableCells cells(t);
    // The heading row stays even with zero data rows.
    EXPECT_EQ(cells.RowCount(), 1);
    EXPECT_EQ(cells.ColumnCount(), 5);
}

TEST_F(MachineDataTableTest, APrepareFailureGivesItsCode)
{
    const QString path = m_dir.filePath("other.db");
    // The file has no eeprom table, so preparing the select fails with code 1, SQLITE_ERROR.
    Execute(path, "CREATE TABLE other(a);");
    const MachineTable t = Show(path);
    EXPECT_EQ(t.status, MachineTable::Status::PrepareFailed);
    EXPECT_EQ(t.Code, 1);
    EXPECT_EQ(t.FailureLine(), QStringLiteral("Selecting data from DB Failed 1"));
    const MachineTableCells cells(t);
    // A failed read gives a 2 by 2 grid instead of the 5-column layout.
    EXPECT_EQ(cells.RowCount(), 2);
    EXPECT_EQ(cells.ColumnCount(), 2);

    // A table without the ordering columns fails the same way.
    const QString noOrder = m_dir.filePath("noorder.db");
    // eeprom exists but has no adrid or addez, so the select with its ORDER BY cannot be prepared.
    Execute(noOrder, "CREATE TABLE eeprom(a, b);");
    EXPECT_EQ(Show(noOrder).FailureLine(), QStringLiteral("Selecting data from DB Failed 1"));
}

TEST_F(MachineDataTableTest, AHostileViewIsStopped)
{
    const QString path = m_dir.filePath("view.db");
    // The recursive part has no end condition, so count(*) over it never finishes on its own; only
    // a bound can stop it.
    Execute(path, "CREATE VIEW eeprom AS WITH RECURSIVE c(adrid, addez, entry) AS "
                  "(SELECT 1, 1, 'x' UNION ALL SELECT adrid + 1, addez, entry FROM c) "
                  "SELECT count(*) AS adrid, 1 AS addez, 'x' AS entry FROM c;");
    // A step bound of 20 million keeps the run short; the failure text must quote that number.
    MachineDatabase::SetLimits(20'000'000, MachineDatabase::kCellLimit);
    const MachineTable t = Show(path);
    MachineDatabase::SetLimits(MachineDatabase::kStepLimit, MachineDatabase::kCellLimit);
    EXPECT_EQ(t.status, MachineTable::Status::StepFailed);
    // A bound that is hit interrupts the statement, which is reported as SQLITE_INTERRUPT.
    EXPECT_EQ(t.Code, SQLITE_INTERRUPT);
    EXPECT_EQ(t.FailureLine(),
              QStringLiteral("Some error encountered\nReading stopped: the database needed more than 20000000 query steps"));
}

TEST_F(MachineDataTableTest, AViewOfFewSlowStepsIsStoppedByTime)
{
    // Each step of this view writes a 100 KB row into a temporary index:
    // far below the step limit it fills the disk for hours.
    const QString path = m_dir.filePath("slow.db");
    // WHERE adrid < 0 never matches, so no row ever comes back and only a bound can end the read.
    Execute(path, "CREATE VIEW eeprom AS WITH RECURSIVE c(adrid, addez, entry) AS "
                  "(SELECT 1, 1, zeroblob(100000) UNION SELECT adrid + 1, addez, zeroblob(100000) FROM c) "
                  "SELECT adrid, addez, length(entry) AS entry FROM c WHERE adrid < 0;");
    // The third argument is the time bound in milliseconds; 200 ms is reached long before the
    // default step bound.
    MachineDatabase::SetLimits(MachineDatabase::kStepLimit, MachineDatabase::kCellLimit, 200);
    const MachineTable t = Show(path);
    MachineDatabase::SetLimits(MachineDatabase::kStepLimit, MachineDatabase::kCellLimit);
    EXPECT_EQ(t.status, MachineTable::Status::StepFailed);
    EXPECT_EQ(t.Code, SQLITE_INTERRUPT);
    EXPECT_EQ(t.StopReason, QStringLiteral("took longer than 200 ms"));
    // No row was returned before the stop, so none is kept.
    EXPECT_EQ(t.Rows, 0);
}

// A table past the cells or rows kept is cut: the rows before the bound
// stay, and the table says that it is cut and why, for the grid page and
// the text page alike.
TEST_F(MachineDataTableTest, ATableTooLargeIsCut)
{
    MachineRows rows;
    for (int i = 0; i < 2000; ++i)
        rows.push_back({std::to_string(i), "x", 1});
    const QString path = Database(rows);
    // One bound setting: the cell and row bounds to pass, how many rows must be kept, and the
    // reason expected, which is empty when nothing is cut.
    struct Case {
        const char* what;
        long long cells;
        long long rows;
        int read;
        const char* reason;
    };
    // With three columns, 3000 cells are 1000 rows of the 2000 present. A row bound of 500 stops
    // sooner. A row bound equal to the 2000 rows present cuts nothing.
    const Case cases[] = {
        {"by its cells", 3000, MachineDatabase::kRowLimit, 1000, "holds more than 3000 cells"},
        {"by its rows", MachineDatabase::kCellLimit, 500, 500, "holds more than 500 rows"},
        {"a table of as many rows as kept", MachineDatabase::kCellLimit, 2000, 2000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fourth argument is the row bound.
        MachineDatabase::SetLimits(MachineDatabase::kStepLimit, c.cells, MachineDatabase::kTimeLimitMs, c.rows);
        const MachineTable t = Show(path);
        MachineDatabase::SetLimits(MachineDatabase::kStepLimit, MachineDatabase::kCellLimit);
        EXPECT_EQ(t.Rows, c.read);
        // The last row kept has addez equal to its index, which shows that the rows kept are the
        // first ones.
        EXPECT_EQ(t.Cell(c.read - 1, 1), QString::number(c.read - 1));
        EXPECT_EQ(t.StopReason, QLatin1String(c.reason));
        // Stopped() must be true exactly when a reason was recorded.
        EXPECT_EQ(t.Stopped(), *c.reason != 0);
        if (*c.reason == 0) {
            EXPECT_EQ(t.status, MachineTable::Status::Read);
            EXPECT_TRUE(t.CutNote().isEmpty());
            continue;
        }
        EXPECT_EQ(t.status, MachineTable::Status::StepFailed);
        EXPECT_EQ(t.FailureLine(),
                  QStringLiteral("Some error encountered\nReading stopped: the database ") + QLatin1String(c.reason));
        // The note for the grid page repeats the count kept and the same reason as FailureLine.
        EXPECT_EQ(t.CutNote(), QStringLiteral("The table is cut: only its first %1 rows are shown, reading stopped: "
                                              "the database %2.")
                                   .arg(c.read)
                                   .arg(QLatin1String(c.reason)));
    }
}

TEST_F(MachineDataTableTest, OpeningNeverCreatesOrWrites)
{
    MachineDatabase db;
    const QString missing = m_dir.filePath("missing.db");
    // A failed open of a missing file must not leave a new empty file behind.
    EXPECT_FALSE(db.Open(missing));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(db.Open(QString()));

    const QString path = Database({{"1", "a", 1}});
    // The file's bytes before the read; reader below is scoped so that it is closed before the
    // comparison.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        MachineDatabase reader;
        ASSERT_TRUE(reader.Open(path));
        EXPECT_EQ(reader.ShowDbTable(QStringLiteral("eeprom")).Rows, 1);
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
}

TEST_F(MachineDataTableTest, BlobDbLivesInTheTemporaryFolderWhileUsed)
{
    QTemporaryDir temp;
    // TAVO_TEMP chooses the temporary folder; the old value is put back at the end.
    const QByteArray before = qgetenv("TAVO_TEMP");
    qputenv("TAVO_TEMP", QFile::encodeName(temp.path()));
    // Called after TAVO_TEMP is set, so that DefaultPath is expected under the new folder.
    Spr::initSPRSupport();
    const QString expected = QDir(temp.path()).filePath("blob.db");
    EXPECT_EQ(QDir::cleanPath(BlobDbFile::DefaultPath()), expected);
    try {
        // While this object lives, its bytes are in the default path.
        const BlobDbFile blob(QByteArray("SQLite format 3"));
        EXPECT_TRUE(QFile::exists(expected));
        // A journal beside the file; leaving scope must remove it as well.
        QFile side(expected + "-journal");
        ASSERT_TRUE(side.open(QIODevice::WriteOnly));
        side.close();
        // The exception leaves the block, so only the destructor can have removed the two files
        // checked below.
        throw std::runtime_error("showing failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(QFile::exists(expected));
    EXPECT_FALSE(QFile::exists(expected + "-journal"));
    qputenv("TAVO_TEMP", before);
}

}  // namespace
}  // namespace tavoservice
