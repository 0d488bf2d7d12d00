/*
 * Reads the last five firmware update records, which lie back to back, and prints the date and
 * both hashes of each record whose date is fully set. vLoadRecords receives the first record's
 * field layout, the record array and the record size.
 */
#include "views/HashInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

#include <iomanip>

using veltrano::FieldLoader;
using veltrano::kLineEnd;
using veltrano::LookUp;

THash HashInformation::strLastHash[5] = {};

namespace {

constexpr int32_t kFirstAddress = 10140;
// Three date bytes and two six-byte hashes make up each 15-byte record.
constexpr int32_t kRecordSize = 15;

// Bytes print in hex without zero padding, each followed by a space. The stream returns to decimal
// afterwards, so later numbers are unaffected.
void writeHash(ViewStream &out, const char *label, const uint8_t (&hash)[6])
{
    out << "    " << label << std::hex;
    for (const uint8_t byte : hash)
        out << unsigned{byte} << " ";
    out << std::dec << kLineEnd;
}

} // namespace

void HashInformation::vInitialize()
{
    for (THash &hash : strLastHash)
        hash = {};
    FieldLoader::vLoadRecords(
        {
            {kFirstAddress + 0, LookUp::U8, strLastHash[0].u8Year},
            {kFirstAddress + 1, LookUp::U8, strLastHash[0].u8Month},
            {kFirstAddress + 2, LookUp::U8, strLastHash[0].u8Day},
            {kFirstAddress + 3, LookUp::U8, strLastHash[0].au8HashOS},
            {kFirstAddress + 9, LookUp::U8, strLastHash[0].au8HashPR},
        },
        strLastHash, kRecordSize);
}

std::string HashInformation::sGetValue()
{
    ViewStream out;
    for (int k = 0; k < 5; ++k) {
        const THash &hash = strLastHash[k];
        // A zero day, month or year marks an empty slot, which is skipped; the printed index still
        // counts it.
        if (hash.u8Year == 0 || hash.u8Month == 0 || hash.u8Day == 0)
            continue;
        out << "Hash index " << k << kLineEnd;
        // Year 23, month 5, day 7 prints 7.5.2023.
        out << "    Firmware Update Date " << unsigned{hash.u8Day} << "." << unsigned{hash.u8Month} << "."
            << 2000 + unsigned{hash.u8Year} << kLineEnd;
        writeHash(out, "HashOS ", hash.au8HashOS);
        writeHash(out, "HashPR ", hash.au8HashPR);
        out << kLineEnd;
    }
    return out.str();
}
