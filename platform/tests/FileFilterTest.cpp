/*
 * Checks DialogFilterFromTable on description|pattern tables: each pair becomes one dialog filter,
 * filters are joined by ";;", and an empty table gives an empty filter.
 */
#include "platform/FileFilter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilter, TableFiltersBecomeDialogFilters)
{
    // Commas between patterns in a description become blanks, and a description without
    // parentheses gets its pattern appended, as "(*.csv)".
    const struct { const char* table; const char* dialog; } cases[] = {
        {"Data files (*.csv,*.qlm,*.xlu)|*.csv;*.qlm;*.xlu",
         "Data files (*.csv *.qlm *.xlu)"},
        {"Datendateien (*.qlm)|*.qlm", "Datendateien (*.qlm)"},
        {"Temperature programs (*.xml)|*.xml|Deprecated Format (*.tp)|*.tp",
         "Temperature programs (*.xml);;Deprecated Format (*.tp)"},
        {"CSV-Datei|*.csv", "CSV-Datei (*.csv)"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tavo::DialogFilterFromTable(QString::fromUtf8(c.table)), QString::fromUtf8(c.dialog)) << c.table;
}

}  // namespace
