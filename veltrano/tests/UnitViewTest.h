#pragma once
// Shared by the tests of the unit and I/O views: a fresh machine-data
// database per case, loaded through the dispatcher, and the helpers the
// expected texts are written with.

#include "MachineDatabase.h"
#include "Utf8Check.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace veltrano_test {

// The lines, each ended by "\r\n".
std::string lines(std::initializer_list<std::string> texts);

class UnitViewTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Writes values into a new database and loads it; fails the test when
    // the load does not succeed.
    void load(const MachineValues &values);
    void load(const MachineRows &rows);

    // The view text of a caption, as the dispatcher answers it.
    static std::string caption(int32_t index);

    // Loads values and answers the caption's text.
    std::string render(int32_t index, const MachineValues &values);

    std::string path() const { return dir.filePath("machine.db").toStdString(); }

    QTemporaryDir dir;
};

} // namespace veltrano_test
