#pragma once
// Fixture for the view tests: writes a machine-data database, loads it the
// way the host does and renders a caption.

#include "core/Veltrano.h"

#include "MachineDatabase.h"
#include "Utf8Check.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace veltrano_test {

// An address that no view reads, so that a database without any of a
// view's values still loads.
inline constexpr int32_t kAnchorAddress = 99999;

// Address-to-number rows, with the anchor row added.
inline MachineValues numbers(std::initializer_list<std::pair<int32_t, int64_t>> rows)
{
    MachineValues values{{kAnchorAddress, "1"}};
    for (const auto &[address, value] : rows)
        values[address] = std::to_string(value);
    return values;
}

inline bool startsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

inline bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Switches the process to a German locale (decimal comma), generating it into
// folder when the system does not have it. False when that is impossible.
bool switchToGermanLocale(const QString &folder);
// Back to the "C" locale, for the C library and the C++ global locale.
void switchToClassicLocale();

class ViewTest : public ::testing::Test {
protected:
    void TearDown() override { Veltrano::vReset(); }

    // Loads values (the anchor row added) through the library's load.
    void load(MachineValues values)
    {
        values.emplace(kAnchorAddress, "1");
        const std::string path = dir.filePath("machine.db").toStdString();
        writeMachineDatabase(path, values);
        Veltrano::vInit(path);
        ASSERT_TRUE(Veltrano::bIsInitialized());
    }

    // The same with rows as stored (repeated addresses, texts), anchor added.
    void load(MachineRows rows)
    {
        rows.push_back({std::to_string(kAnchorAddress), "1", 1});
        const std::string path = dir.filePath("machine.db").toStdString();
        writeMachineDatabase(path, rows);
        Veltrano::vInit(path);
        ASSERT_TRUE(Veltrano::bIsInitialized());
    }

    std::string render(int32_t caption, const MachineValues &values)
    {
        load(values);
        return Veltrano::sGetValue(caption);
    }

    QTemporaryDir dir;
};

} // namespace veltrano_test
