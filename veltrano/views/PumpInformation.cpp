/*
 * Loads the circulation pump's settings and the gains of four controller groups (pressure, flow,
 * VPC pressure and VPC flow) and renders them as one text report. vInitialize zeroes the structure
 * and loads the plain fields through FieldLoader, then reads the speed ramp and the gains straight
 * from SimfileBuffer. When a group's stored gains are all zero it falls back to other sources, and
 * it scales the pump gains by a nominal speed derived from pump code and device type. sGetValue
 * only formats the stored results, and bVpcActive, set separately by bSetVPCState, decides whether
 * a VPC note follows the control mode.
 */
#include "views/PumpInformation.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/FieldLoader.h"
#include "core/SimfileBuffer.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

#include <iomanip>

using veltrano::FieldLoader;
using veltrano::LookUp;

bool PumpInformation::bVpcActive = false;
TPump PumpInformation::strPump = {};
uint16_t PumpInformation::u16MinPressure = 0;
uint16_t PumpInformation::u16NoFluidMaxTime = 0;
uint16_t PumpInformation::u16DesiredFlow = 0;
int16_t PumpInformation::i16OffsetLow = 0;
int16_t PumpInformation::i16OffsetHigh = 0;
int16_t PumpInformation::i16SimfilePumpSpeedKs = 0;
int16_t PumpInformation::i16SimfilePumpSpeedKp = 0;
uint16_t PumpInformation::u16SimfilePumpSpeedKi = 0;
int16_t PumpInformation::i16SimfilePumpSpeedKd = 0;
float PumpInformation::fSettingPumpPressureKp = 0;
float PumpInformation::fSettingPumpPressureKi = 0;
float PumpInformation::fSettingPumpPressureKd = 0;
float PumpInformation::fSettingPumpPressureKs = 0;
float PumpInformation::fSettingPumpFlowKp = 0;
float PumpInformation::fSettingPumpFlowKi = 0;
float PumpInformation::fSettingPumpFlowKd = 0;
float PumpInformation::fSettingPumpFlowKs = 0;
float PumpInformation::fSettingVPCControl_Pressure_Kp = 0;
float PumpInformation::fSettingVPCControl_Pressure_Ki = 0;
float PumpInformation::fSettingVPCControl_Pressure_Kd = 0;
float PumpInformation::fSettingVPCControl_Pressure_Ks = 0;
float PumpInformation::fSettingVPCControl_Flow_Kp = 0;
float PumpInformation::fSettingVPCControl_Flow_Ki = 0;
float PumpInformation::fSettingVPCControl_Flow_Kd = 0;
float PumpInformation::fSettingVPCControl_Flow_Ks = 0;

namespace {

// Marks a ramp entry as not set; in thousandths of a degree it is -274 °C.
constexpr int32_t kUnsetTemperature = -274000;

// Typed readers over SimfileBuffer for values that vInitialize reads outside the FieldLoader list.
int16_t i16At(int32_t address)
{
    return SimfileBuffer::tGetEntry<int16_t>(address);
}

uint16_t u16At(int32_t address)
{
    return SimfileBuffer::tGetEntry<uint16_t>(address);
}

float floatAt(int32_t address)
{
    return SimfileBuffer::tGetEntry<float>(address);
}

// The pump's nominal speed, from its code, the device type and its speed
// range.
uint16_t nominalSpeed()
{
    const uint16_t code = u16At(468);
    const uint16_t deviceType = u16At(128);
    const uint16_t minSpeed = u16At(448);
    const uint16_t maxSpeed = u16At(450);
    // Codes 0, 1, 2 and 6400 are mapped, and every other code is itself the speed. For code 0,
    // device 50405 with range 1500 to 3300 gives 4900, anything else 0. For code 1, device 1 gives
    // 0, another device with max speed 3200 gives 3830 and with 3600 gives 5373. For code 6400,
    // byte 1088 being 0 gives 7200.
    switch (code) {
    case 0:
        return (deviceType == 50400 || deviceType == 50405) && minSpeed == 1500 && maxSpeed == 3300 ? 4900 : 0;
    case 1:
        if (deviceType == 52401 || deviceType == 10905)
            return 3830;
        if (deviceType == 50 || deviceType == 1)
            return 0;
        return maxSpeed >= 3000 && maxSpeed <= 3500 ? 3830 : 5373;
    case 2:
        return 3830;
    case 6400:
        return SimfileBuffer::tGetEntry<uint8_t>(1088) == 0 ? 7200 : 6400;
    default:
        return code;
    }
}

struct Gains {
    float kp, ki, kd;
};

// Kp, Ki and Kd of a group, or, when all three are 0, the replacement.
template <typename Replacement>
Gains gains(int32_t address, Replacement replacement)
{
    // The three gains lie as floats 4 bytes apart, at address, address + 4 and address + 8.
    Gains g{floatAt(address), floatAt(address + 4), floatAt(address + 8)};
    // The replacement is called only when all three are exactly zero; a single nonzero gain keeps
    // all three stored values.
    if (g.kp == 0 && g.ki == 0 && g.kd == 0)
        g = replacement();
    return g;
}

// The speed controller's gains in place of a pump group's.
Gains speedControllerGains()
{
    // Integer fields scaled to gains: 250 at 456 gives Kp 2.5, 15 at 454 gives Ki 0.015, and the
    // value at 458 is Kd unscaled.
    return {static_cast<float>(i16At(456) / 100.0), static_cast<float>(u16At(454) / 1000.0),
            static_cast<float>(i16At(458))};
}

} // namespace

void PumpInformation::vInitialize()
{
    // These resets cover the values loaded below; every gain static is assigned later in this
    // method, and bVpcActive is left alone.
    strPump = {};
    u16NoFluidMaxTime = 0;
    u16MinPressure = 0;
    i16OffsetLow = 0;
    i16OffsetHigh = 0;
    u16DesiredFlow = 0;
    FieldLoader::vLoad({
        {448, LookUp::U16, strPump.u16MinSpeed},
        {450, LookUp::U16, strPump.u16MaxSpeed},
        {466, LookUp::U8, strPump.u8PumpType},
        {5011, LookUp::U8, strPump.u8ControlMode},
        {5016, LookUp::U16, strPump.u16VentingTime},
        {474, LookUp::U16, strPump.u16MaxPressure},
        {5012, LookUp::U16, strPump.u16SpeedSetpoint},
        {5014, LookUp::U16, strPump.u16PressureSetpoint},
        {464, LookUp::U16, u16MinPressure},
        {452, LookUp::U16, u16NoFluidMaxTime},
        {5384, LookUp::U16, u16DesiredFlow},
        {6002, LookUp::I16, i16OffsetLow},
        {6004, LookUp::I16, i16OffsetHigh},
        {460, LookUp::I16, i16SimfilePumpSpeedKs},
        {456, LookUp::I16, i16SimfilePumpSpeedKp},
        {454, LookUp::U16, u16SimfilePumpSpeedKi},
        {458, LookUp::I16, i16SimfilePumpSpeedKd},
    });

    // Speed ramp: temperatures in tenths of a degree, an entry with
    // temperature and speed 0 is not set.
    for (int32_t n = 0; n < 3; ++n) {
        // Entry n lies at 848 + 4n, a 16-bit temperature followed by a 16-bit speed.
        const int16_t temperature = i16At(848 + 4 * n);
        const uint16_t speed = u16At(850 + 4 * n);
        // The sentinel is written first and replaced only for set entries, so the speed of an
        // unset entry stays 0 from the reset.
        strPump.ai32RampTemperature[n] = kUnsetTemperature;
        if (temperature != 0 || speed != 0) {
            // Tenths to thousandths: 450, that is 45.0 °C, becomes 45000.
            strPump.ai32RampTemperature[n] = temperature * 100;
            strPump.au16RampMaxSpeed[n] = speed;
        }
    }

    // Computed once and used for the Ks of both pump groups; 0 means no scaling.
    const uint16_t nominal = nominalSpeed();

    // Both pump groups fall back to the speed controller's gains.
    const Gains pressure = gains(10280, speedControllerGains);
    fSettingPumpPressureKp = pressure.kp;
    fSettingPumpPressureKi = pressure.ki;
    fSettingPumpPressureKd = pressure.kd;
    // Ks comes from 5006, or from 462 when that is zero; a stored 2640 gives 2.64.
    double ks = i16At(5006) / 1000.0;
    if (ks == 0)
        ks = i16At(462) / 1000.0;
    fSettingPumpPressureKs = static_cast<float>(ks);
    // Normalised to 10000 U/min: with Ks 2.64 and nominal speed 4900, the stored Ks is about 5.39.
    if (nominal != 0)
        fSettingPumpPressureKs = static_cast<float>(10000.0 * fSettingPumpPressureKs / nominal);

    const Gains flow = gains(10292, speedControllerGains);
    fSettingPumpFlowKp = flow.kp;
    fSettingPumpFlowKi = flow.ki;
    fSettingPumpFlowKd = flow.kd;
    const float v = static_cast<float>(i16At(5026) / 1000.0);
    // A stored flow Ks is scaled like the pressure Ks, or kept as it is when the nominal speed is
    // 0. Without one, Ks is chosen from the nominal speed: 4 for 0, 40000/4900 ≈ 8.16 for 4900,
    // 80000/3700 ≈ 21.6 for 3700, and 60000/7200 ≈ 8.33 for any other speed such as 7200.
    if (v != 0) {
        fSettingPumpFlowKs = nominal != 0 ? static_cast<float>(10000.0 * v / nominal) : v;
    } else if (nominal == 0) {
        fSettingPumpFlowKs = 4;
    } else if (nominal == 4900 || nominal == 3830 || nominal == 5373) {
        fSettingPumpFlowKs = static_cast<float>(40000.0 / nominal);
    } else if (nominal == 3700 || nominal == 4000 || nominal == 6000) {
        fSettingPumpFlowKs = static_cast<float>(80000.0 / nominal);
    } else {
        fSettingPumpFlowKs = static_cast<float>(60000.0 / nominal);
    }

    // The VPC groups fall back to their own integer fields, each with its own scale, not to the
    // speed controller.
    const Gains vpcPressure = gains(10304, [] {
        return Gains{static_cast<float>(i16At(5530) / 1000.0), static_cast<float>(u16At(5532) / 10000.0),
                     static_cast<float>(i16At(5534) / 10.0)};
    });
    fSettingVPCControl_Pressure_Kp = vpcPressure.kp;
    fSettingVPCControl_Pressure_Ki = vpcPressure.ki;
    fSettingVPCControl_Pressure_Kd = vpcPressure.kd;
    // The VPC Ks values are read without fallback or scaling; zero makes sGetValue print its
    // defaults.
    fSettingVPCControl_Pressure_Ks = static_cast<float>(i16At(5536) / 1000.0);

    const Gains vpcFlow = gains(10316, [] {
        return Gains{static_cast<float>(i16At(5386) / 100.0), static_cast<float>(u16At(5388) / 10000.0),
                     static_cast<float>(i16At(5390))};
    });
    fSettingVPCControl_Flow_Kp = vpcFlow.kp;
    fSettingVPCControl_Flow_Ki = vpcFlow.ki;
    fSettingVPCControl_Flow_Kd = vpcFlow.kd;
    // The flow Ks is taken unscaled, so 100 stays 100.
    fSettingVPCControl_Flow_Ks = static_cast<float>(i16At(5392));
}

namespace {

struct Units {
    const char *kp, *ki, *kd;
};

// The Kp, Ki and Kd lines of a controller group, scaled by its Ks.
std::string controllerLines(float kp, float ki, float kd, float ks, int decimals, const Units &units)
{
    // Each gain is divided by Ks and scaled, Kp by 1000, Ki by 10000 and Kd by 100. The VPC
    // pressure defaults Kp 0.4, Ki 0.015, Kd 1.0 with Ks 2.64 give 151.52, 56.82 and 37.88. Every
    // caller passes a nonzero ks.
    const float values[3] = {static_cast<float>(1000.0 * kp / ks), static_cast<float>(1000.0 * ki * 10 / ks),
                             static_cast<float>(1000.0 * kd / 10 / ks)};
    const char *names[3] = {"Kp ", "Ki ", "Kd "};
    const char *unitTexts[3] = {units.kp, units.ki, units.kd};
    ViewStream text;
    // Fixed notation with the caller's number of decimals, and each value right-aligned in 22
    // columns.
    text << std::fixed << std::setprecision(decimals);
    for (int32_t i = 0; i < 3; ++i)
        text << "        " << names[i] << std::setw(22) << values[i] << unitTexts[i] << "\r\n";
    return text.str();
}

} // namespace

std::string PumpInformation::sGetValue()
{
    const TPump &p = strPump;
    ViewStream text;
    text << "Min Drehzahl                " << p.u16MinSpeed << " U/min\r\n";
    text << "Max Drehzahl                " << p.u16MaxSpeed << " U/min\r\n";
    text << "Pumpentyp                   " << veltrano::sCodeName(p.u8PumpType, 5, 1) << "\r\n";
    text << "Min Pumpendruck             " << u16MinPressure << " mbar\r\n";
    text << "Max Pumpendruck             " << p.u16MaxPressure << " mbar(default 6000mbar)\r\n";
    text << "\r\n";
    text << "Regelung                    " << veltrano::sCodeName(p.u8ControlMode, 5, 2);
    // Control modes 0 and 1 both get the pressure note and mode 2 the flow note, and only when a
    // VPC was found.
    if (bVpcActive) {
        if (p.u8ControlMode == 0 || p.u8ControlMode == 1)
            text << " (Druckregelung per VPC)";
        else if (p.u8ControlMode == 2)
            text << " (Volumenstromregelung per VPC)";
    }
    text << "\r\n";
    text << "Sollwert (Drehzahl)         " << p.u16SpeedSetpoint << " U/min\r\n";
    text << "Sollwert (Druck)            " << p.u16PressureSetpoint << " mbar\r\n";
    // Tenths of a litre per minute, so 125 prints as 12.5.
    text << "Sollwert (Durchfluss)       " << u16DesiredFlow / 10.0f << " l/min\r\n";
    text << "\r\n";

    text << "Pumpen - Regelparameter\r\n";
    text << "    Drehzahl\r\n";
    text << "        Ks (SF466)" << std::setw(12) << i16SimfilePumpSpeedKs << "\r\n";
    text << "        Kp (SF460)" << std::setw(12) << i16SimfilePumpSpeedKp << "\r\n";
    text << "        Ki (SF462)" << std::setw(12) << u16SimfilePumpSpeedKi << "\r\n";
    text << "        Kd (SF464)" << std::setw(12) << i16SimfilePumpSpeedKd << "\r\n";
    text << "    Druck\r\n";
    // A pump group with Ks 0 shows only its heading, with no gain lines.
    if (fSettingPumpPressureKs != 0)
        text << controllerLines(fSettingPumpPressureKp, fSettingPumpPressureKi, fSettingPumpPressureKd,
                                fSettingPumpPressureKs, 1, {" 1/min/bar", " 1/min/bar/s", " 1/min/bar·s"});
    text << "    Durchfluss\r\n";
    if (fSettingPumpFlowKs != 0)
        text << controllerLines(fSettingPumpFlowKp, fSettingPumpFlowKi, fSettingPumpFlowKd, fSettingPumpFlowKs, 2,
                                {" 1/min/(l/min)", " 1/min/(l/min)/s", " 1/min/(l/min)·s"});

    text << "Regelparameter (VPC)\r\n";
    text << "    Druck\r\n";
    // Unlike the pump groups, a VPC group with Ks 0 prints fixed default gains through the same
    // formula; the flow defaults below give 6.500, 0.800 and 0.000.
    if (fSettingVPCControl_Pressure_Ks == 0) {
        text << "        Default Werte werden verwendet\r\n";
        text << controllerLines(0.4f, 0.015f, 1.0f, 2.64f, 2, {" ‰/bar", " ‰/bar/s", " ‰/bar·s"});
    } else {
        text << controllerLines(fSettingVPCControl_Pressure_Kp, fSettingVPCControl_Pressure_Ki,
                                fSettingVPCControl_Pressure_Kd, fSettingVPCControl_Pressure_Ks, 2,
                                {" ‰/bar", " ‰/bar/s", " ‰/bar·s"});
    }
    text << "    Durchfluss\r\n";
    const Units flowUnits{" ‰/(l/min)", " ‰/(l/min)/s", " ‰/(l/min)·s"};
    if (fSettingVPCControl_Flow_Ks == 0) {
        text << "        Default Werte werden verwendet\r\n";
        text << controllerLines(0.65f, 0.008f, 0.0f, 100.0f, 3, flowUnits);
    } else {
        text << controllerLines(fSettingVPCControl_Flow_Kp, fSettingVPCControl_Flow_Ki, fSettingVPCControl_Flow_Kd,
                                fSettingVPCControl_Flow_Ks, 3, flowUnits);
    }
    text << "\r\n";

    // When the first entry is unset the whole ramp is reported as absent, even if later entries
    // are set; otherwise only the unset entries are skipped.
    if (p.ai32RampTemperature[0] == kUnsetTemperature) {
        text << "ohne Drehzahl-Rampe\r\n";
    } else {
        text << "Drehzahl-Rampe\r\n";
        for (int32_t n = 0; n < 3; ++n) {
            if (p.ai32RampTemperature[n] == kUnsetTemperature)
                continue;
            ViewStream temperature;
            // Thousandths back to degrees with three decimals: 45000 prints as 45.000.
            temperature << std::fixed << std::setprecision(3) << p.ai32RampTemperature[n] / 1000.0;
            text << "    TI   " << temperature.str() << " °C            nMax " << p.au16RampMaxSpeed[n]
                 << " U/min\r\n";
        }
    }
    text << "\r\n";
    text << "Entlüften (Zeit)                 " << p.u16VentingTime << " s\r\n";
    text << "Pumpe Trocken Alarm (Zeit)       " << u16NoFluidMaxTime << " s\r\n";
    text << "\r\n";
    text << "Probelauf Abgleich Offset (KX-E) \r\n";
    text << "(low)                            " << i16OffsetLow << "\r\n";
    // Each offset is printed raw and then with a fixed amount added for the service function
    // value; an offset of -30 gives 3400 and 6240.
    text << "(Wert für ServiceFunktion 280)   " << i16OffsetLow + 3430 << "\r\n";
    text << "(high)                           " << i16OffsetHigh << "\r\n";
    text << "(Wert für ServiceFunktion 282)   " << i16OffsetHigh + 6270 << "\r\n";
    return text.str();
}

bool PumpInformation::bSetVPCState(const std::string &text)
{
    if (text.empty())
        return false;
    // Any nonempty text without the marker sets the state to false.
    bVpcActive = text.find("VPC serial no:") != std::string::npos;
    return bVpcActive;
}
