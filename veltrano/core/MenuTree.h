#pragma once
// The controller's operating menu and the parameter entries shown under its
// nodes, with the rules that turn an entry's stored value into its text.

#include <Veltrano.h>

#include <cstdint>
#include <string>
#include <vector>

struct E2DataRecord {
    int16_t i16NodeId;
    uint16_t u16Addez;
    int16_t i16Divisor;
    const char *pUnit;
    const char *pLabel;
    int16_t i16Format;
};

struct E2DefinitionRecord {
    int32_t i32Value;
    int16_t i16NodeId;
    int16_t i16Variant;
    const char *pText;
};

struct E2ListElement {
    int16_t i16NodeId = 0;
    std::string sValue;
    std::string sLabel;
};

class MenuTree {
public:
    static void vGetNode(uint16_t index, TreeNode *out);
    static std::string sGetE2EntryDefinition(int16_t nodeId, int32_t value, int16_t variant);
    static std::string sGetE2EthernetAddress(int32_t value);
    // Reads the value of one address: the address of record *recordIndex or
    // *address, exactly one of them given. True when exactly one row holds it.
    static bool tGetE2Entry(const uint16_t *recordIndex, const uint16_t *address, std::string &out);
    static std::string to_string_with_precission(float value, int32_t decimals);
    static E2ListElement tGetE2EntryFromDB(uint16_t recordIndex);
    static void vSetE2EntryList(const std::string &path);
    static void vGetE2EntryFromList(uint16_t index, E2Entry *out, const std::string &path, uint32_t length);

    static const TreeNode *const strpNodes;
    static const uint16_t ui16NodeCount;
    static const E2DataRecord *const strpE2Data;
    static const uint16_t ui16E2DataSize;
    static const E2DefinitionRecord *const strpE2Definitions;
    static const uint16_t ui16E2DefinitionsSize;

    static std::vector<E2ListElement> vEntryList;
    static std::string sDBFilePath;

private:
    static std::string sReadPart(uint16_t address);
    static std::string sChannelUsageWithLimit(const E2DataRecord &record, int32_t value);
    static std::string sCalendarStart();
    static std::string sLastIdentification();
    static std::string sConditionalValue(const E2DataRecord &record, int32_t value);
};
