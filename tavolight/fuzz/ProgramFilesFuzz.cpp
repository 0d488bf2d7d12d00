// libFuzzer harness of the temperature-program file readers (.tp and
// .xml). Each input is read by both; what a reader returns must stay
// within its limits, and a program read must write and read back.

#include "tavolight/program/ProgramFiles.h"

#include <cstdint>
#include <cstdlib>

using namespace tavolight;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const ProgramReadResult tp = ReadTpBytes(bytes);
    if (tp.Data.Segments.size() > kTpMaxSegments)
        std::abort();
    if (tp.status == ProgramReadResult::Ok && FirstUnwritableTpName(tp.Data).isEmpty()) {
        // What was read writes back into a file that reads the same.
        const ProgramReadResult again = ReadTpBytes(TpFileBytes(tp.Data, QStringLiteral("/f.tp"), 45000.0));
        if (again.status != ProgramReadResult::Ok || again.Data.Segments.size() != tp.Data.Segments.size())
            std::abort();
    }

    const ProgramReadResult xml = ReadXmlBytes(bytes);
    if (xml.status == ProgramReadResult::Ok) {
        const ProgramReadResult again = ReadXmlBytes(XmlFileBytes(xml.Data));
        if (again.status != ProgramReadResult::Ok || again.Data.Segments.size() != xml.Data.Segments.size())
            std::abort();
    }
    return 0;
}
