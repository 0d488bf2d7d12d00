#pragma once
// Writes small machine-data databases for tests: table EEPROM and, when
// asked, EEPROM_2G, with the columns the library reads (ADRID and ADDEZ
// INTEGER, ENTRY TEXT).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltrano_test {

// One row as stored. The address is text so that a test can store one that is
// not a number; a numeric text is stored as an integer by the column's type.
struct MachineRow {
    std::string addez;
    std::optional<std::string> entry; // nullopt stores NULL
    int64_t adrid = 1;
};

using MachineRows = std::vector<MachineRow>;
// Address to value; every row gets ADRID 1.
using MachineValues = std::map<int32_t, std::optional<std::string>>;

MachineRows rowsOf(const MachineValues &values);

// Writes the database file at path (replacing an existing one). Without
// eeprom2g the file has no table EEPROM_2G. Throws std::runtime_error when
// the file cannot be written.
void writeMachineDatabase(const std::string &path, const MachineRows &eeprom,
                          const std::optional<MachineRows> &eeprom2g = std::nullopt);
void writeMachineDatabase(const std::string &path, const MachineValues &eeprom,
                          const std::optional<MachineValues> &eeprom2g = std::nullopt);

// Writes the database file at path (replacing an existing one) from SQL
// statements, for schemas and values the typed tables cannot hold. Throws
// std::runtime_error with SQLite's message when a statement fails.
void writeMachineDatabaseFromSql(const std::string &path, const std::string &sql);

} // namespace veltrano_test
