/*
 * Loads machine data from a database file into the row buffer, reads the stepper usages, then runs
 * the load step of each view in a fixed order. After that it serves captions and rendered texts by
 * caption index. One table pairs each caption with its renderer, so the caption at an index and
 * the value at that index always match. sGetValue returns view text only after vInit has run to
 * its end; otherwise it returns a marker text.
 */
#include "core/Veltrano.h"

#include "core/DatabaseWork.h"
#include "core/SimfileBuffer.h"
#include "core/SimfileUsages.h"
#include "views/AIFInformation.h"
#include "views/CoolCntrInformation.h"
#include "views/CoolController.h"
#include "views/CoolWtrCompressorInformation.h"
#include "views/CoolWtrHeatExchangerInformation.h"
#include "views/CoolingBath.h"
#include "views/CurrentTestInformation.h"
#include "views/DIFInformation.h"
#include "views/DeviceInformation.h"
#include "views/ECSInformation.h"
#include "views/HashInformation.h"
#include "views/HeaterInformation.h"
#include "views/HotGasInjectionInformation.h"
#include "views/IdentifyInformation.h"
#include "views/IntermediateInjectionInformation.h"
#include "views/MaintenanceInformation.h"
#include "views/NetworkInformation.h"
#include "views/OperatingTimeInformation.h"
#include "views/PT100ExtInformation.h"
#include "views/PokoInformation.h"
#include "views/PowerSupplyInformation.h"
#include "views/PumpInformation.h"
#include "views/RSInformation.h"
#include "views/SecurityInformation.h"
#include "views/SensorInformation.h"
#include "views/SetpointInformation.h"
#include "views/StandbyPressureInformation.h"
#include "views/TempCntrInformation.h"
#include "views/TemperingProgramInformation.h"

#include <cstring>
#include <iterator>

namespace {

// caption is shown as it stands, and renderer builds the value text from the state that the load
// steps set.
struct View {
    const char *caption;
    std::string (*renderer)();
};

// Caption index to caption and renderer.
constexpr View kViews[] = {
    {"Gerätetyp", &DeviceInformation::sGetValue},
    {"Versorung", &PowerSupplyInformation::sGetValue},
    {"Sollwert Einstellungen", &SetpointInformation::sGetValue},
    {"Temperierprogramme", &TemperingProgramInformation::sGetValue},
    {"Sicherheit", &SecurityInformation::sGetValue},
    {"Pumpe", &PumpInformation::sGetValue},
    {"Kältebad (KX-E)", &CoolingBath::sGetValue},
    {"Temperatur Regler", &TempCntrInformation::sGetValue},
    {"Fluid/Identifikation", &IdentifyInformation::sGetValue},
    {"Kälteregler (Einstellungen)", &CoolCntrInformation::sGetValue},
    {"Kälteregler (Reglerparameter)", &CoolController::sGetValue},
    {"Heißgasbypass/Nacheinspritzung (HotGas/Post Injection)", &HotGasInjectionInformation::sGetValue},
    {"Zwischeneinspritzung (IntermediateInjection)", &IntermediateInjectionInformation::sGetValue},
    {"Kompressor Kühlwasser/Lüfter Regelung", &CoolWtrCompressorInformation::sGetValue},
    {"Wärmetauscher Kühl-/Heizwasser", &CoolWtrHeatExchangerInformation::sGetValue},
    {"Heizung", &HeaterInformation::sGetValue},
    {"Stromtest-Grenzwerte", &CurrentTestInformation::sGetValue},
    {"ÜT/NTR/SKM/SSM Ein-/Ausgänge", &SensorInformation::sGetOT_SKM_SSMValue},
    {"Temperatur Eingänge (Abgleichwerte)", &SensorInformation::sGetTemperatureAdjustValue},
    {"Analoge Eingänge (Abgleichwerte)", &SensorInformation::sGetAnalogInputAdjustValue},
    {"Schrittmotor Ausgänge", &SensorInformation::sGetStepperMotorValue},
    {"Analoge Ausgänge", &SensorInformation::sGetAnalogOutputValue},
    {"Digitale Eingänge", &SensorInformation::sGetDigitalInputValue},
    {"Digitale Ausgänge", &SensorInformation::sGetDigitalOutputValue},
    {"RS485 Modul", &SensorInformation::sGetRS485ModuleValue},
    {"Pt100Ext", &PT100ExtInformation::sGetValue},
    {"RS Interface", &RSInformation::sGetValue},
    {"AIF", &AIFInformation::sGetValue},
    {"Digital Interface", &DIFInformation::sGetValue},
    {"ECS", &ECSInformation::sGetValue},
    {"Poko", &PokoInformation::sGetValue},
    {"Ethernet/OPC Einstellungen", &NetworkInformation::sGetValue},
    {"Betriebsstunden", &OperatingTimeInformation::sGetValue},
    {"Stillstandsdruck", &StandbyPressureInformation::sGetValue},
    {"Wartung", &MaintenanceInformation::sGetValue},
    {"Firmware Hashes", &HashInformation::sGetValue},
};

// The load steps, in the order in which views may rely on each other.
constexpr void (*kLoadSteps[])() = {
    &PowerSupplyInformation::vInitialize,
    &DeviceInformation::vInitialize,
    &MaintenanceInformation::vInitialize,
    &SetpointInformation::vInitialize,
    &TemperingProgramInformation::vInitialize,
    &SecurityInformation::vInitialize,
    &PumpInformation::vInitialize,
    &CurrentTestInformation::vInitialize,
    &CoolCntrInformation::vInitialize,
    &CoolController::vInitialize,
    &CoolWtrCompressorInformation::vInitialize,
    &CoolWtrHeatExchangerInformation::vInitialize,
    &CoolingBath::vInitialize,
    &TempCntrInformation::vInitialize,
    &IdentifyInformation::vInitialize,
    &HeaterInformation::vInitialize,
    &SensorInformation::vInitialize,
    &PT100ExtInformation::vInitialize,
    &RSInformation::vInitialize,
    &AIFInformation::vInitialize,
    &DIFInformation::vInitialize,
    &ECSInformation::vInitialize,
    &PokoInformation::vInitialize,
    &NetworkInformation::vInitialize,
    &OperatingTimeInformation::vInitialize,
    &StandbyPressureInformation::vInitialize,
    &HashInformation::vInitialize,
    &IntermediateInjectionInformation::vInitialize,
    &HotGasInjectionInformation::vInitialize,
};

// Passed as the load flags. The row buffer opens the file read-only anyway and only records this
// value.
constexpr int32_t kOpenReadWrite = 2;
// Marker texts returned in place of a caption or value.
constexpr const char *kInvalidKey = "Invalid Key";
constexpr const char *kNotInitialized = "Not initialized";

// With the 36 views in the table, indexes 0 to 35 are valid; negative indexes are rejected.
bool validIndex(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(std::size(kViews));
}

} // namespace

bool Veltrano::s_bInitialized = false;

void Veltrano::vInit(const std::string &path)
{
    // Cleared first, so a failed or repeated load leaves the object reporting uninitialized until
    // every step has run.
    s_bInitialized = false;
    std::memset(&Sensors_strData, 0, sizeof Sensors_strData);
    {
        // Both queries share one budget; a load stopped by a bound is not
        // tried again with the second query.
        const veltrano::DatabaseWork work;
        // The union of both EEPROM tables is tried first. If that fails and no bound stopped the
        // work, the first table is loaded alone.
        const bool loaded =
            SimfileBuffer::bInitDatabaseUnion(path, "SELECT ADDEZ,ENTRY FROM EEPROM WHERE ADRID < 100",
                                              "SELECT ADDEZ,ENTRY FROM EEPROM_2G WHERE ADRID < 100", kOpenReadWrite)
            || (!veltrano::DatabaseWork::bStopped()
                && SimfileBuffer::bInitDatabase(path, "SELECT ADDEZ,ENTRY FROM EEPROM WHERE ADRID < 100",
                                                kOpenReadWrite));
        // On failure no view step runs and the flag stays false.
        if (!loaded)
            return;
    }
    // The usage codes are read from the fresh row buffer before any view step runs.
    SimfileUsages::vInitialize();
    for (void (*step)() : kLoadSteps)
        step();
    // Set only after every load step has returned.
    s_bInitialized = true;
}

void Veltrano::vReset()
{
    // Only the flag drops; the row buffer and the view data are left as they are, but sGetValue
    // returns the marker until the next successful vInit.
    s_bInitialized = false;
}

bool Veltrano::bIsInitialized()
{
    return s_bInitialized;
}

bool Veltrano::bSetVPCState(const char *text, uint32_t length)
{
    if (!text)
        return false;
    // Exactly length bytes are copied, so text needs no terminating zero and may contain zero
    // bytes.
    return PumpInformation::bSetVPCState(std::string(text, length));
}

void Veltrano::vInterpretDevInfo(const uint8_t *, uint32_t)
{
}

void Veltrano::vInterpretDevParam(const uint8_t *, uint32_t)
{
}

int32_t Veltrano::i32GetNumberOfCaptions()
{
    return static_cast<int32_t>(std::size(kViews));
}

std::string Veltrano::sGetCaption(int32_t index)
{
    // Captions are available even before initialization, unlike values.
    return validIndex(index) ? kViews[index].caption : kInvalidKey;
}

std::string Veltrano::sGetValue(int32_t index)
{
    if (!s_bInitialized)
        return kNotInitialized;
    // The initialization check comes first, so an invalid index before a load returns "Not
    // initialized" rather than "Invalid Key".
    return validIndex(index) ? kViews[index].renderer() : kInvalidKey;
}
