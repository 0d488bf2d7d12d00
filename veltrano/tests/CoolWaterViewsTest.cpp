// The compressor's condenser control and the water heat exchanger read the
// same addresses 488 to 496 under different labels.

#include "views/CoolWtrCompressorInformation.h"
#include "views/CoolWtrHeatExchangerInformation.h"

#include "ViewTest.h"

#include <string>

using veltrano_test::numbers;
using veltrano_test::ViewTest;

namespace {

// First argument to render in the compressor test.
constexpr int32_t kCompressorCaption = 13;
// First argument to render in the heat-exchanger test.
constexpr int32_t kHeatExchangerCaption = 14;

class CoolWaterViewsTest : public ViewTest {};

// One whole expected output per input map. The name is streamed when a case fails.
struct Case {
    const char *name;
    veltrano_test::MachineValues values;
    const char *text;
};

} // namespace

TEST_F(CoolWaterViewsTest, CompressorCondenserControl)
{
    // Address 526 of 11 prints the setpoints in bar. Any other tested value gives °C for the
    // setpoints and K for the reduction. Addresses 488 and 498 hold tenths, and the SGD setpoint
    // is MOP minus reduction: 35 − 5 = 30, and 3276.7 − (−3276.8) = 6553.5. The controller lines
    // list Kp 492, Ki 490, Kd 494 and Ks 496. Address 128 of 50004 or 50005, or 210 above 2, gives
    // "ohne Kompressor" whatever else is set, while 210 of 2 still shows the controller.
    const Case cases[] = {
        {"nothing stored", numbers({}), "Keine Kompressor Kühlwasser/Lüfter Regelung aktiv"},
        {"CO2 in bar", numbers({{526, 11}, {488, 350}, {498, 50}, {490, 6}, {492, -7}, {494, 8}, {496, 9}}),
         "Kondensationssollwert MOP    (SF1308) 35 bar\r\n"
         "Sollwertabsenkung bei SGD um          5 bar\r\n"
         "Kondensationssollwert SGD    (SF1310) 30 bar\r\n"
         "Kp (SF1302) -7\r\n"
         "Ki (SF1300) 6\r\n"
         "Kd (SF1304) 8\r\n"
         "Ks (SF1306) 9\r\n"},
        {"other refrigerants in degrees", numbers({{526, 4}, {488, 350}, {498, 50}}),
         "Kondensationssollwert MOP    (SF1308) 35 °C\r\n"
         "Sollwertabsenkung bei SGD um          5 K\r\n"
         "Kondensationssollwert SGD    (SF1310) 30 °C\r\n"},
        {"controller alone", numbers({{496, 5}, {490, 65535}}),
         "Kp (SF1302) 0\r\nKi (SF1300) 65535\r\nKd (SF1304) 0\r\nKs (SF1306) 5\r\n"},
        {"negative setpoint; the difference spans more than 16 bits", numbers({{488, 32767}, {498, -32768}}),
         "Kondensationssollwert MOP    (SF1308) 3276.7 °C\r\n"
         "Sollwertabsenkung bei SGD um          -3276.8 K\r\n"
         "Kondensationssollwert SGD    (SF1310) 6553.5 °C\r\n"},
        {"setpoint -25", numbers({{488, -25}}),
         "Kondensationssollwert MOP    (SF1308) -2.5 °C\r\n"
         "Sollwertabsenkung bei SGD um          0 K\r\n"
         "Kondensationssollwert SGD    (SF1310) -2.5 °C\r\n"},
        {"heating-water unit", numbers({{128, 50004}, {488, 350}, {496, 1}}), "ohne Kompressor"},
        {"heating-water unit 50005", numbers({{128, 50005}, {488, 350}}), "ohne Kompressor"},
        {"device id above 2", numbers({{210, 3}, {488, 350}}), "ohne Kompressor"},
        {"device id 2 has one", numbers({{210, 2}, {496, 1}}),
         "Kp (SF1302) 0\r\nKi (SF1300) 0\r\nKd (SF1304) 0\r\nKs (SF1306) 1\r\n"},
    };
    // Each case must match the whole rendered text.
    for (const Case &c : cases)
        EXPECT_EQ(render(kCompressorCaption, c.values), c.text) << c.name;
}

TEST_F(CoolWaterViewsTest, WaterHeatExchanger)
{
    // Address 210 of 5 means no heat exchanger, and 4 shows only the no-water detection. At 5031,
    // 0 gives ALARM and both 1 and 255 give WARNUNG. With cooling water the setpoint comes from
    // 5032 in tenths (185 gives 18.5). With heating water (128 of 50005), 488 is printed as the
    // maximum setpoint and 490 to 496 appear under the SF810 to SF816 labels. Address 510 is
    // multiplied by 10 W, and the flow rates at 1232 and 1228 are in thousandths of l/min.
    const Case cases[] = {
        {"no heat exchanger", numbers({{210, 5}, {5032, 185}}), "ohne Kühlwasser-Wärmetauscher"},
        {"nothing but the device id", numbers({{210, 4}}),
         "Kein-Wasser Erkennung\r\n                                  ALARM\r\n"},
        {"cooling water, every block",
         numbers({{210, 6}, {5032, 185}, {488, 300}, {510, 1500}, {496, 3}, {492, 4}, {490, 5}, {494, -6},
                  {1232, 2500}, {1228, 0}, {5031, 1}}),
         "Sollwert Kühlwasseraustritt Temperatur (SF308)\r\n"
         "    Sollwert                      18.5 °C\r\n"
         "Kälteleistung\r\n"
         "    Max. verkaufte Kälteleistung  15000 W\r\n"
         "Regler Parameter (Kühlwasser)\r\n"
         "    Kp (SF300)                    4\r\n"
         "    Ki (SF302)                    5\r\n"
         "    Kd (SF304)                    -6\r\n"
         "    Ks (SF306)                    3\r\n"
         "Durchfluss Messung\r\n"
         "    Minimaler Durchfluss          2.5 l/min\r\n"
         "    Maximaler Durchfluss          0 l/min\r\n"
         "Kein-Wasser Erkennung\r\n"
         "                                  WARNUNG\r\n"},
        {"heating water, maximum setpoint only",
         numbers({{128, 50005}, {488, 300}, {496, 3}, {492, -1}, {1228, 123456}}),
         "Sollwert Kühlwasseraustritt Temperatur (SF308)\r\n"
         "    Max.Sollwert                  30 °C\r\n"
         "Regler Parameter (Heizwasser)\r\n"
         "    Kp (SF810)                    -1\r\n"
         "    Ki (SF812)                    0\r\n"
         "    Kd (SF814)                    0\r\n"
         "    Ks (SF816)                    3\r\n"
         "Durchfluss Messung\r\n"
         "    Minimaler Durchfluss          0 l/min\r\n"
         "    Maximaler Durchfluss          123.456 l/min\r\n"
         "Kein-Wasser Erkennung\r\n"
         "                                  ALARM\r\n"},
        // Ten times the largest 32-bit value no longer fits 32 bits.
        {"largest sold cooling power", numbers({{128, 50004}, {510, 2147483647}, {5031, 255}}),
         "Kälteleistung\r\n"
         "    Max. verkaufte Kälteleistung  21474836470 W\r\n"
         "Kein-Wasser Erkennung\r\n"
         "                                  WARNUNG\r\n"},
    };
    // Each case must match the whole rendered text, with its name reported on failure.
    for (const Case &c : cases)
        EXPECT_EQ(render(kHeatExchangerCaption, c.values), c.text) << c.name;
}
