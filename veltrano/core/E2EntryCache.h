#pragma once
// The answers of a build's parameter-entry queries, read with one pass over
// each table instead of one query per address. Each address answers as the
// single-address queries would: the rows of EEPROM (ADRID below 100) whose
// ADDEZ equals it, or, when EEPROM has none or cannot be read, those of
// EEPROM_2G; it has a value only when exactly one such row exists.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class E2EntryCache {
public:
    // Reads the rows of addresses from the database at path, opened once and
    // read-only. Replaces what the cache held.
    static void vLoad(const std::string &path, const std::vector<int64_t> &addresses);
    static void vClear();

    // False when the address was not read into the cache (ask the database).
    // Otherwise found tells whether exactly one row answers and value holds
    // its ENTRY ("" when not found).
    static bool bLookUp(int64_t address, bool &found, std::string &value);

private:
    struct Answer {
        std::size_t rows = 0;
        std::string firstEntry;
    };
    static bool bActive;
    static std::unordered_map<int64_t, Answer> s_answers;
};
