/*
 * Builds the parameter list shown under the menu tree from compiled tables and the machine-data
 * database. A call of vGetE2EntryFromList with index 0 rebuilds the list. vSetE2EntryList loads
 * every needed address into E2EntryCache in one budgeted pass, formats each kE2Data record through
 * tGetE2EntryFromDB, then clears the cache. Calls with other indices only copy from vEntryList.
 * tGetE2Entry asks the cache first and otherwise runs one query per address, EEPROM before
 * EEPROM_2G.
 */
#include "core/MenuTree.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/DatabaseWork.h"
#include "core/E2EntryCache.h"
#include "core/NumberText.h"
#include "core/SimfileBuffer.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The table sizes come from std::size and are narrowed to uint16_t for the public counts.
constexpr TreeNode kNodes[] = {
#include "data/MenuNodes.inc"
};

constexpr E2DataRecord kE2Data[] = {
#include "data/E2Data.inc"
};

constexpr E2DefinitionRecord kE2Definitions[] = {
#include "data/E2Definitions.inc"
};

// The machine data is opened for reading and writing in the stored layout;
// the buffer opens it read-only whatever is asked.
constexpr int32_t kOpenReadWrite = 2;

constexpr const char *kNoValue = "[NV]";

// Addresses that entry formats read besides the entry's own: the channel
// limits (5), the calendar start (6), the last identification (7) and the
// conditions of format 9.
constexpr uint16_t kExtraAddresses[] = {4880, 4884, 4888, 7712, 7713, 7714, 7715, 7716, 7717, 7718,
                                        4817, 4818, 4819, 4820, 4821, 4822, 128,  208,  956,  438};
constexpr const char *kUndefined = "Undefiniert";

int32_t low32(int64_t value)
{
    // Keeps the low 32 bits, for example 4294967297 (2^32 + 1) becomes 1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// A part read by a format's extra look-ups, as a 32-bit number; 0 when it is
// not one.
int32_t partNumber(const std::string &text)
{
    int32_t value = 0;
    return veltrano::bReadLeadingInt32(text, value) ? value : 0;
}

void copyCut(char *target, const std::string &text, uint32_t length)
{
    if (!target || length == 0)
        return;
    // Copies at most length - 1 bytes and leaves the rest of target untouched. Nothing is copied
    // for a null target or zero length.
    std::memcpy(target, text.data(), std::min<std::size_t>(length - 1, text.size()));
}

} // namespace

const TreeNode *const MenuTree::strpNodes = kNodes;
const uint16_t MenuTree::ui16NodeCount = static_cast<uint16_t>(std::size(kNodes));
const E2DataRecord *const MenuTree::strpE2Data = kE2Data;
const uint16_t MenuTree::ui16E2DataSize = static_cast<uint16_t>(std::size(kE2Data));
const E2DefinitionRecord *const MenuTree::strpE2Definitions = kE2Definitions;
const uint16_t MenuTree::ui16E2DefinitionsSize = static_cast<uint16_t>(std::size(kE2Definitions));

std::vector<E2ListElement> MenuTree::vEntryList;
std::string MenuTree::sDBFilePath;

void MenuTree::vGetNode(uint16_t index, TreeNode *out)
{
    if (!out)
        return;
    // An index past the table yields a zeroed node with an empty name.
    if (index >= ui16NodeCount) {
        out->u16Id = 0;
        out->u16ParentId = 0;
        out->u16Level = 0;
        out->pName = "";
        return;
    }
    const TreeNode &node = kNodes[index];
    out->u16Id = node.u16Id;
    out->u16ParentId = node.u16ParentId;
    out->u16Level = node.u16Level;
    out->pName = node.pName;
}

std::string MenuTree::sGetE2EntryDefinition(int16_t nodeId, int32_t value, int16_t variant)
{
    // Linear scan in which the first record matching node, value and variant wins.
    for (const E2DefinitionRecord &record : kE2Definitions)
        if (record.i16NodeId == nodeId && record.i32Value == value && record.i16Variant == variant)
            return record.pText;
    return "not found";
}

std::string MenuTree::sGetE2EthernetAddress(int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    return veltrano::sIntText(bits >> 24) + "." + veltrano::sIntText((bits >> 16) & 0xFF) + "."
        + veltrano::sIntText((bits >> 8) & 0xFF) + "." + veltrano::sIntText(bits & 0xFF);
}

bool MenuTree::tGetE2Entry(const uint16_t *recordIndex, const uint16_t *address, std::string &out)
{
    // Exactly one of recordIndex and address must be given. Both, neither, or an index past the
    // table clears out and returns false.
    if ((recordIndex == nullptr) == (address == nullptr)
        || (recordIndex && *recordIndex >= ui16E2DataSize)) {
        out.clear();
        return false;
    }
    const uint16_t raw = recordIndex ? kE2Data[*recordIndex].u16Addez : *address;
    // The 16-bit address is read as signed, so 65535 becomes -1. This matches the keys that
    // vSetE2EntryList gives the cache.
    const int64_t addez = static_cast<int16_t>(raw);
    bool found = false;
    // A cached address is answered without the database, and it counts as found only when exactly
    // one row matched.
    if (E2EntryCache::bLookUp(addez, found, out))
        return found;
    // The EEPROM_2G query runs only when the EEPROM call returns false.
    if (!SimfileBuffer::bInitDatabase(sDBFilePath,
                                      "SELECT ADDEZ,ENTRY FROM EEPROM WHERE (ADDEZ = ?1 AND ADRID < 100)",
                                      kOpenReadWrite, addez))
        SimfileBuffer::bInitDatabase(sDBFilePath,
                                     "SELECT ADDEZ,ENTRY FROM EEPROM_2G WHERE (ADDEZ = ?1 AND ADRID < 100)",
                                     kOpenReadWrite, addez);
    return SimfileBuffer::pGetSingleEntry(out);
}

std::string MenuTree::to_string_with_precission(float value, int32_t decimals)
{
    return veltrano::sFixedText(static_cast<double>(value), std::max(decimals, 0));
}

std::string MenuTree::sReadPart(uint16_t address)
{
    std::string text;
    // A part that cannot be read counts as "0".
    return tGetE2Entry(nullptr, &address, text) ? text : std::string("0");
}

std::string MenuTree::sChannelUsageWithLimit(const E2DataRecord &record, int32_t value)
{
    uint16_t limitAddress = 0;
    const std::string label = record.pLabel;
    // The label must match exactly, trailing blanks included. Any other label gets a limit of 0.
    if (label == "Channel 1    : ")
        limitAddress = 4880;
    else if (label == "Channel 2    : ")
        limitAddress = 4884;
    else if (label == "Channel 3    : ")
        limitAddress = 4888;
    const std::string limitText = limitAddress ? sReadPart(limitAddress) : std::string("0");
    // Integer division truncates, so 85999 is shown as "85 °C".
    const std::string limit = veltrano::sIntText(partNumber(limitText) / 1000) + " °C";
    return ControlHeaderDescriptions::sConvertToName(7, 1, value) + " (Limit: " + limit + ")";
}

std::string MenuTree::sCalendarStart()
{
    std::string parts[7]; // seconds, minutes, hours, weekday, day, month, year
    // Part k is read from address 7712 + k and shown as stored, without zero padding.
    for (uint16_t k = 0; k < 7; ++k)
        parts[k] = sReadPart(static_cast<uint16_t>(7712 + k));
    // No start time is set while the date has no day or no month.
    if (partNumber(parts[4]) == 0 || partNumber(parts[5]) == 0)
        return kUndefined;
    return parts[4] + "." + parts[5] + "." + parts[6] + " " + parts[2] + ":" + parts[1] + ":" + parts[0];
}

std::string MenuTree::sLastIdentification()
{
    constexpr uint16_t addresses[6] = {4819, 4818, 4817, 4820, 4821, 4822};
    std::string parts[6];
    for (int k = 0; k < 6; ++k) {
        // Worked example: "7" becomes "07" and an empty part becomes "00". A part that cannot be
        // read arrives as "0" and so also becomes "00".
        parts[k] = sReadPart(addresses[k]);
        if (parts[k].empty())
            parts[k] = "00";
        else if (parts[k].size() == 1)
            parts[k] = "0" + parts[k];
    }
    // The first three parts form the date and the last three the time.
    if (parts[0] == "00" && parts[1] == "00" && parts[2] == "00")
        return kUndefined;
    return parts[0] + "." + parts[1] + "." + parts[2] + " " + parts[3] + ":" + parts[4] + ":" + parts[5];
}

std::string MenuTree::sConditionalValue(const E2DataRecord &record, int32_t value)
{
    // Each part that is not a number counts as 0.
    const int32_t v128 = partNumber(sReadPart(128));
    const int32_t v208 = partNumber(sReadPart(208));
    const int32_t v956 = partNumber(sReadPart(956));
    const int32_t v438 = partNumber(sReadPart(438));
    const uint16_t low128 = static_cast<uint16_t>(v128);
    const uint16_t low208 = static_cast<uint16_t>(v208);
    // Only the low 16 bits are compared, so for example 59500 read at address 128 makes the value
    // present.
    const bool present = static_cast<uint16_t>(v438) != 0 || (low128 >= 59000 && low128 <= 59999)
        || low208 == 447 || low208 == 448 || static_cast<uint16_t>(v956) != 0;
    if (!present)
        return "nicht verfügbar";
    if (record.u16Addez == 4716)
        return value != 0 ? "Ein" : "Aus";
    // Worked example: 215 with divisor 10 gives "21.5" followed by the unit.
    return to_string_with_precission(static_cast<float>(value) / record.i16Divisor, 1) + record.pUnit;
}

E2ListElement MenuTree::tGetE2EntryFromDB(uint16_t recordIndex)
{
    E2ListElement element;
    // An index past the table returns a default element.
    if (recordIndex >= ui16E2DataSize)
        return element;
    const E2DataRecord &record = kE2Data[recordIndex];
    element.i16NodeId = record.i16NodeId;
    element.sLabel = record.pLabel;

    std::string raw;
    // The "[NV]" marker fails both number tests below, so it is shown as it stands.
    if (!tGetE2Entry(&recordIndex, nullptr, raw))
        raw = kNoValue;

    int64_t wide = 0;
    float decimal = 0.0f;
    // A text that has the shape of a number but cannot be read as one (more
    // than one minus sign, beyond 64 bits or the float range) is shown as it
    // stands, like any other text.
    if (veltrano::bIsIntegerText(raw) && veltrano::bReadLeadingInt64(raw, wide)) {
        // Whatever the format, only the low 32 bits of the number are used.
        const int32_t v = low32(wide);
        switch (record.i16Format) {
        case 0:
            // Integer division truncates, so 1234 with divisor 10 shows "123".
            element.sValue = veltrano::sIntText(v / record.i16Divisor) + record.pUnit;
            break;
        case 1:
            element.sValue = sGetE2EntryDefinition(record.i16NodeId, v, 0);
            break;
        case 2:
            element.sValue = sGetE2EthernetAddress(v);
            break;
        case 4:
            // Only bit 0 selects the definition.
            element.sValue = sGetE2EntryDefinition(record.i16NodeId, v & 1, 0);
            break;
        case 5:
            element.sValue = sChannelUsageWithLimit(record, v);
            break;
        case 6:
            element.sValue = sCalendarStart();
            break;
        case 7:
            element.sValue = sLastIdentification();
            break;
        case 8:
            element.sValue = sGetE2EntryDefinition(record.i16NodeId, v, 1);
            break;
        case 9:
            element.sValue = sConditionalValue(record, v);
            break;
        // Unlisted formats, 3 among them, show the plain number.
        default:
            element.sValue = veltrano::sIntText(v);
            break;
        }
    } else if (veltrano::bIsDecimalText(raw) && veltrano::bReadLeadingFloat(raw, decimal)) {
        // Worked example: "12.5" with divisor 10 gives 1.25, shown with two decimals as "1.25".
        element.sValue = veltrano::sFixedText(static_cast<double>(decimal / static_cast<float>(record.i16Divisor)), 2)
            + record.pUnit;
    } else {
        element.sValue = raw;
    }
    return element;
}

void MenuTree::vSetE2EntryList(const std::string &path)
{
    // All reading of one build shares one budget.
    const veltrano::DatabaseWork work;
    // The path is set before any lookup, because the per-address fallback queries read
    // sDBFilePath.
    sDBFilePath = path;
    // Every address a build reads: the records' own and those that formats
    // 5, 6, 7 and 9 read besides. One pass over the database answers them
    // all, as one query per address would.
    std::vector<int64_t> addresses;
    // Addresses are cast to int16_t as tGetE2Entry does, so the cache keys match. An address
    // listed twice ends up as one cache answer.
    for (const E2DataRecord &record : kE2Data)
        addresses.push_back(static_cast<int16_t>(record.u16Addez));
    for (const uint16_t extra : kExtraAddresses)
        addresses.push_back(static_cast<int16_t>(extra));
    E2EntryCache::vLoad(path, addresses);
    // Records are appended and nothing is cleared here, so a rebuild depends on the caller
    // clearing vEntryList first.
    for (uint16_t i = 0; i < ui16E2DataSize; ++i)
        vEntryList.push_back(tGetE2EntryFromDB(i));
    // Once the cache is cleared, later tGetE2Entry calls query the database again.
    E2EntryCache::vClear();
}

void MenuTree::vGetE2EntryFromList(uint16_t index, E2Entry *out, const std::string &path, uint32_t length)
{
    // Every call with index 0 rebuilds the whole list, so callers must start at 0.
    if (index == 0) {
        vEntryList.clear();
        vSetE2EntryList(path);
    }
    if (!out)
        return;
    // Node id 0 marks the end of the list, and value and label are left untouched.
    if (index >= vEntryList.size()) {
        out->u16NodeId = 0;
        return;
    }
    const E2ListElement &element = vEntryList[index];
    // Negative node ids wrap into unsigned 16 bits.
    out->u16NodeId = static_cast<uint16_t>(element.i16NodeId);
    copyCut(out->pValue, element.sValue, length);
    copyCut(out->pLabel, element.sLabel, length);
}
