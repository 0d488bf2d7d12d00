/*
 * Fills one static record of temperature-controller settings and turns it into text lines ending
 * in CRLF. vInitialize must run before sGetValue for loaded values to show; until then the zeroed
 * record prints zeros. sGetValue shows each coded value beside a name looked up through
 * ControlHeaderDescriptions, and converts stored units into readable ones.
 */
#include "views/TempCntrInformation.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/FieldLoader.h"
#include "core/ViewStream.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

TTempCntrWP TempCntrInformation::s_strTTempCntrWP = {};

void TempCntrInformation::vInitialize()
{
    // Zeroing first means any field the loader does not write reads as 0, not as a value left from
    // an earlier load.
    s_strTTempCntrWP = {};
    TTempCntrWP &t = s_strTTempCntrWP;
    FieldLoader::vLoad({
        {5440, LookUp::U16, t.u16Mode},
        {5442, LookUp::U8, t.u8Source},
        {5443, LookUp::U8, t.u8StdPID},
        {5444, LookUp::I32, t.i32DeltaTLimit},
        {5448, LookUp::Float, t.fKpInt},
        {5452, LookUp::Float, t.fTnInt},
        {5456, LookUp::Float, t.fTvInt},
        {5460, LookUp::Float, t.fKpMExt},
        {5464, LookUp::Float, t.fTnMExt},
        {5468, LookUp::Float, t.fTvMExt},
        {5472, LookUp::Float, t.fKpPExt},
        {5476, LookUp::Float, t.fTnPExt},
        {5480, LookUp::Float, t.fTvPExt},
        {5484, LookUp::U8, t.u8DeltaTLimitMode},
    });
}

std::string TempCntrInformation::sGetValue()
{
    const TTempCntrWP &t = s_strTTempCntrWP;
    ViewStream text;
    text << "Modus   (" << t.u16Mode << ") " << ControlHeaderDescriptions::sConvertToName(20, 1, t.u16Mode) << "\r\n";
    text << "Source  (" << static_cast<unsigned>(t.u8Source) << ") "
         << ControlHeaderDescriptions::sConvertToName(20, 2, t.u8Source) << "\r\n";
    // A truth value beside the name of the stored number.
    text << "StdPID  (" << (t.u8StdPID != 0 ? 1 : 0) << ") "
         << ControlHeaderDescriptions::sConvertToName(20, 3, t.u8StdPID) << "\r\n";
    // The limit is stored in millikelvin, so 2500 prints as 2.5 K.
    text << "DeltaT Begrenzer  " << t.i32DeltaTLimit / 1000.0 << " K\r\n";
    if (t.u8DeltaTLimitMode != 0)
        text << "    DeltaT Begrenzer aktiv (Temperiermodus Prozess oder Intern)\r\n";
    else
        text << "    DeltaT Begrenzer aktiv (nur bei Temperiermodus Prozess)\r\n";
    text << "\r\n";
    text << "Experten Parameter\r\n";
    // Any nonzero source means the automatic parameters are active. The expert values are still
    // listed below, with this note above them.
    if (t.u8Source != 0)
        text << "    ...werden nicht verwendet (Automatik Parameter sind aktiv)\r\n";
    const struct {
        const char *name;
        float kp, tn, tv;
    } controllers[] = {
        {"Int.  ", t.fKpInt, t.fTnInt, t.fTvInt},
        {"MExt. ", t.fKpMExt, t.fTnMExt, t.fTvMExt},
        {"PExt. ", t.fKpPExt, t.fTnPExt, t.fTvPExt},
    };
    for (const auto &c : controllers) {
        text << "    Kp " << c.name << static_cast<double>(c.kp) << "\r\n";
        // Tn and Tv are stored in tenths of a second, so 125 prints as 12.5 s.
        text << "    Tn " << c.name << c.tn / 10.0 << " s\r\n";
        text << "    Tv " << c.name << c.tv / 10.0 << " s\r\n";
    }
    return text.str();
}
