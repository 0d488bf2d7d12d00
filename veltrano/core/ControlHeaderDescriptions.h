#pragma once
// Names of coded machine-data values, keyed by table, column and value.

#include <cstdint>
#include <string>

class ControlHeaderDescriptions {
public:
    // The name of value in column of table; "" for a key without a name.
    static std::string sConvertToName(int32_t table, int32_t column, int32_t value);
    // The service-program signal numbers that belong to a usage code; "" for
    // a usage without a signal.
    static std::string sGetTavoSignalDescr(int32_t table, int32_t column, int32_t value);
};
