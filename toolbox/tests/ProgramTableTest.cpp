/*
 * Checks the ProgramTable row for each Choice, and the argument list Arguments builds from a row,
 * a folder and a version text, through table-driven gtest cases whose name fields label each case
 * in the output.
 */
#include "ProgramTable.h"

#include <gtest/gtest.h>

using toolbox::Choice;
using toolbox::ProgramTable;

namespace {

struct RowCase {
    const char* name;
    Choice choice;
    const char* source;
    const char* copy;
    QStringList arguments;  // for the folder "/opt/tavo/suite/" and the text "V1.0"
};

// PrintTo lets gtest show a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class ProgramRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(ProgramRows, NameTheProgramAndItsWords)
{
    const RowCase& c = GetParam();
    const auto& row = ProgramTable::Row(c.choice);
    EXPECT_EQ(row.source, QString::fromLatin1(c.source));
    EXPECT_EQ(row.copy, QString::fromLatin1(c.copy));
    EXPECT_EQ(ProgramTable::Arguments(row, QStringLiteral("/opt/tavo/suite/"), QStringLiteral("V1.0")), c.arguments);
}

// Simple and complex analysis share the first word but not the program, complex analysis and load
// data share the program but not the word, and the service tools row gets an empty list, without
// even the folder and the version text.
INSTANTIATE_TEST_SUITE_P(
    Choices, ProgramRows,
    ::testing::Values(
        RowCase{"SimpleAnalysis", Choice::SAnalysis, "source.001", "source001.exe",
                {"record", "/opt/tavo/suite/", "V1.0"}},
        RowCase{"ComplexAnalysis", Choice::CAnalysis, "source.002", "source002.exe",
                {"record", "/opt/tavo/suite/", "V1.0"}},
        RowCase{"LoadData", Choice::LoadData, "source.002", "source002.exe", {"view", "/opt/tavo/suite/", "V1.0"}},
        RowCase{"ServiceTools", Choice::UploadServicePackage, "source.003", "source003.exe", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct WordsCase {
    const char* name;
    QString folder;
    QString versionText;
    QStringList arguments;
};

void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }

class ProgramWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(ProgramWords, KeepFolderAndVersionTextOneWordEach)
{
    const WordsCase& c = GetParam();
    // All cases use the complex analysis row, so only the folder and the version text vary.
    EXPECT_EQ(ProgramTable::Arguments(ProgramTable::Row(Choice::CAnalysis), c.folder, c.versionText), c.arguments);
}

// The folder gains a trailing slash only when it lacks one; blanks, quotes and shell characters in
// either value stay unchanged inside one list entry, and an empty version text still takes its
// place.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramWords,
    ::testing::Values(
        WordsCase{"FolderGetsTrailingSeparator", "/opt/tavo", "V1", {"record", "/opt/tavo/", "V1"}},
        WordsCase{"FolderWithBlanks", "/home/a b/suite/", "V1", {"record", "/home/a b/suite/", "V1"}},
        WordsCase{"VersionTextWithBlanks", "/s/", "TavoService V1.0 beta", {"record", "/s/", "TavoService V1.0 beta"}},
        WordsCase{"EmptyVersionTextStaysAWord", "/s/", "", {"record", "/s/", ""}},
        WordsCase{"QuotesAndShellCharactersArePlainText", "/s/", "\"V1\" $(x);`y`",
                  {"record", "/s/", "\"V1\" $(x);`y`"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
