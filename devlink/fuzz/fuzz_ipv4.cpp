// libFuzzer harness: an address text as the TCP channel's box and the job
// settings read it. The rules must agree where they overlap: a text that is
// one address as a whole is found anywhere in it with the same numbers,
// and the channel reads such a text to the same numbers; found numbers lie
// in 0 to 255.

#include "devlink/UnitFrames.h"

#include <cstdlib>

using namespace tavo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto mask = ReadIpv4(text, Ipv4Rule::MaskGroups);
    const auto first = ReadIpv4(text, Ipv4Rule::FirstInText);
    const auto whole = ReadIpv4(text, Ipv4Rule::WholeText);
    if (!mask)
        std::abort();
    for (const auto& found : {first, whole}) {
        if (!found)
            continue;
        if (found->size() != 4)
            std::abort();
        for (int n : *found)
            if (n < 0 || n > 255)
                std::abort();
    }
    if (whole && (first != whole || mask != whole || Ipv4Text(*whole).size() > 15))
        std::abort();
    return 0;
}
