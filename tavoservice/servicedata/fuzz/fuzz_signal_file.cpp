// Signal files as a package or a SERVICE_DATA file may bring them: any
// bytes are read to a result or a clear error, in bounded time.

#include "tavoservice/servicedata/SignalFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const tavoservice::SignalFile f = tavoservice::CSignalFileReader::Read(text);
    if (f.Failed() == f.Error.isEmpty())
        std::abort();
    for (const tavoservice::SignalSeries& s : f.Series) {
        if (s.X.size() != s.Y.size())
            std::abort();
        for (size_t i = 0; i < s.Y.size(); ++i)
            if (!std::isfinite(s.X[i]) || !std::isfinite(s.Y[i]))
                std::abort();
    }
    return 0;
}
