/*
 * Loads the settings of the two alarm contacts, whose blocks share one layout at different base
 * addresses, into a two-element array and prints a section for each. vInitialize describes the
 * fields once for element 0 and lets vLoadRecords apply them to both elements. sGetValue prints
 * the function name and the four limits of each contact and leaves out the two extra bytes.
 */
#include "views/PokoInformation.h"

#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

using veltrano::FieldLoader;
using veltrano::kLineEnd;
using veltrano::LookUp;

TPoko PokoInformation::strPoko[2] = {};

namespace {

constexpr int32_t kQuistorBase = 5344;
constexpr int32_t kCorvaneBase = 9200;

} // namespace

void PokoInformation::vInitialize()
{
    for (TPoko &poko : strPoko)
        poko = {};
    // The last argument is the distance between the two blocks, 9200 - 5344 = 3856.
    FieldLoader::vLoadRecords(
        {
            {kQuistorBase + 0, LookUp::I32, strPoko[0].i32MinRel},
            {kQuistorBase + 4, LookUp::I32, strPoko[0].i32MaxRel},
            {kQuistorBase + 8, LookUp::U16, strPoko[0].u16Function},
            {kQuistorBase + 10, LookUp::U8, strPoko[0].u8Extra1},
            {kQuistorBase + 11, LookUp::U8, strPoko[0].u8Extra2},
            {kQuistorBase + 12, LookUp::I32, strPoko[0].i32MinAbs},
            {kQuistorBase + 16, LookUp::I32, strPoko[0].i32MaxAbs},
        },
        strPoko, kCorvaneBase - kQuistorBase);
}

std::string PokoInformation::sGetValue()
{
    const char *const headings[] = {"Quistor", "Corvane"};
    ViewStream out;
    for (int k = 0; k < 2; ++k) {
        const TPoko &poko = strPoko[k];
        // The blank line goes only between sections, never before the first.
        if (k > 0)
            out << kLineEnd;
        out << headings[k] << kLineEnd;
        out << veltrano::sCodeName(poko.u16Function, 19, 1) << kLineEnd;
        out << "    MinRel " << poko.i32MinRel << kLineEnd;
        out << "    MaxRel " << poko.i32MaxRel << kLineEnd;
        out << "    MinAbs " << poko.i32MinAbs << kLineEnd;
        out << "    MaxAbs " << poko.i32MaxAbs << kLineEnd;
    }
    return out.str();
}
