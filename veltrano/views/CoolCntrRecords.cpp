/*
 * Fills each controller record from machine data by handing FieldLoader::vLoad a list of entries,
 * each an address, a LookUp width and the field to write. Each list follows its struct's field
 * order, so a record's list and its struct must change together. The stage layout is loaded from a
 * caller-given base, which lets one list serve the middle and upper stage. bIsPresent then decides
 * from a loaded record whether a stage runs any refrigeration control.
 */
#include "views/CoolCntrRecords.h"

#include "core/FieldLoader.h"

using veltrano::FieldLoader;
using veltrano::LookUp;

// Addresses step by 2 for I16 and by 1 for U8, following each field's size: the six int16 fields
// end at 523, so the two bytes land at 524 and 525.
void CoolCntrRecords::vLoad(TCoolCntrSP1_1 &r)
{
    FieldLoader::vLoad({
        {512, LookUp::I16, r.i16MOP50Hz},
        {514, LookUp::I16, r.i16MOP60Hz},
        {516, LookUp::I16, r.i16SGD50Hz},
        {518, LookUp::I16, r.i16SGD60Hz},
        {520, LookUp::I16, r.i16TCMax},
        {522, LookUp::I16, r.i16TCGuard},
        {524, LookUp::U8, r.u8MSSAtSGD50Hz},
        {525, LookUp::U8, r.u8ProcessParameterFlag},
    });
}

// The Ki/Kp and TS/TT words are read the same way whatever u8ProcessParameterFlag says. The choice
// of meaning is made only when the values are printed.
void CoolCntrRecords::vLoad(TCoolCntrSP1_2 &r)
{
    FieldLoader::vLoad({
        {527, LookUp::U8, r.u8MSSAtMOP50Hz},
        {528, LookUp::I16, r.i16EvaporationKs},
        {530, LookUp::U16, r.u16EvaporationKiOrTS},
        {532, LookUp::U16, r.u16EvaporationKpOrTT},
        {534, LookUp::I16, r.i16CondensationKs},
        {536, LookUp::U16, r.u16CondensationKiOrTS1},
        {538, LookUp::U16, r.u16CondensationKpOrTS2},
        {540, LookUp::U16, r.u16CondensationKdOrTT},
        {542, LookUp::U16, r.u16Par1},
        {544, LookUp::I16, r.i16Par2},
        {546, LookUp::U16, r.u16Par3},
        {548, LookUp::I16, r.i16Par4},
        {550, LookUp::I16, r.i16MOPRampTI1},
        {552, LookUp::I16, r.i16MOPRampTI2},
        {554, LookUp::U16, r.u16MOPRampLimitCool1_50},
        {556, LookUp::U16, r.u16MOPRampLimitCool2_50},
        {558, LookUp::I16, r.i16MOPGuard},
        {560, LookUp::I16, r.i16SGDGuard},
        {562, LookUp::I16, r.i16MSSGuard},
        {564, LookUp::I16, r.i16Reserved564},
        {566, LookUp::I16, r.i16Reserved566},
        {568, LookUp::I16, r.i16MOPRampTI3},
        {570, LookUp::U16, r.u16MOPRampLimitCool3_50},
        {572, LookUp::U8, r.u8Reserved572},
        {573, LookUp::U8, r.u8Reserved573},
        {574, LookUp::I16, r.i16SuperheatKs},
    });
}

// The disturbance steps are read as one U8 here, while the stage layout holds them as a U16. A
// lower-stage value therefore cannot exceed 255.
void CoolCntrRecords::vLoad(TCoolCntrSP2 &r)
{
    FieldLoader::vLoad({
        {432, LookUp::U16, r.u16SuperheatKi},
        {434, LookUp::I16, r.i16SuperheatKp},
        {436, LookUp::I16, r.i16SuperheatKd},
        {438, LookUp::I16, r.i16EvaporationFreezeKs},
        {440, LookUp::U16, r.u16EvaporationFreezeKi},
        {442, LookUp::I16, r.i16EvaporationFreezeKp},
        {444, LookUp::I16, r.i16EvaporationFreezeKd},
        {446, LookUp::U8, r.u8MSSFactor},
        {447, LookUp::U8, r.u8SuperheatDisturbanceSteps},
    });
}

// The 60 Hz ramp limits for points 1 to 3 live here, apart from their 50 Hz counterparts in
// TCoolCntrSP1_2 (554, 556, 570). Point 4 keeps both frequencies side by side at 242 and 244.
void CoolCntrRecords::vLoad(TCoolCntrSP3 &r)
{
    FieldLoader::vLoad({
        {224, LookUp::U16, r.u16MOPRampLimitCool1_60},
        {226, LookUp::U16, r.u16MOPRampLimitCool2_60},
        {228, LookUp::U16, r.u16MOPRampLimitCool3_60},
        {230, LookUp::I16, r.i16EvaporationKd},
        {232, LookUp::U8, r.u8Reserved232},
        {233, LookUp::U8, r.u8Reserved233},
        {234, LookUp::I16, r.i16SGDRampLowerTI},
        {236, LookUp::I16, r.i16SGDRampUpperTI},
        {238, LookUp::I16, r.i16SGDRampMaxSGD},
        {240, LookUp::I16, r.i16MOPRampTI4},
        {242, LookUp::U16, r.u16MOPRampLimitCool4_50},
        {244, LookUp::U16, r.u16MOPRampLimitCool4_60},
        {246, LookUp::I16, r.i16MOPDecrementTambMax},
        {248, LookUp::I16, r.i16MOPDecrement},
        {250, LookUp::I16, r.i16Reserved250},
        {252, LookUp::U16, r.u16Reserved252},
        {254, LookUp::I16, r.i16Reserved254},
    });
}

// The U8 entries come in pairs (912/913, 914/915, 918/919), so every U16 that follows still starts
// at an even address: 916 after 915, 920 after 919.
void CoolCntrRecords::vLoad(TCoolCntrSP4 &r)
{
    FieldLoader::vLoad({
        {896, LookUp::I16, r.i16EvaporatorEndFreezeKs},
        {898, LookUp::U16, r.u16EvaporatorEndFreezeKi},
        {900, LookUp::I16, r.i16EvaporatorEndFreezeKp},
        {902, LookUp::I16, r.i16EvaporatorEndFreezeKd},
        {904, LookUp::I16, r.i16T2Ks},
        {906, LookUp::U16, r.u16T2Ki},
        {908, LookUp::I16, r.i16T2Kp},
        {910, LookUp::I16, r.i16T2Kd},
        {912, LookUp::U8, r.u8MSSAtSGD60Hz},
        {913, LookUp::U8, r.u8MSSAtMOP60Hz},
        {914, LookUp::U8, r.u8Reserved914},
        {915, LookUp::U8, r.u8MaxAllowedFrequency},
        {916, LookUp::U16, r.u16Reserved916},
        {918, LookUp::U8, r.u8MinFrequency},
        {919, LookUp::U8, r.u8MaxFrequency},
        {920, LookUp::U16, r.u16DisturbanceFeedForward},
        {922, LookUp::I16, r.i16T0VSetpoint},
        {924, LookUp::I16, r.i16TVESetpoint},
        {926, LookUp::I16, r.i16T0VGuard},
        {928, LookUp::I16, r.i16TVEGuard},
        {930, LookUp::U16, r.u16Reserved930},
    });
}

// This record holds only the fifth MOP ramp point: its temperature and the limits for both
// frequencies.
void CoolCntrRecords::vLoad(TCoolCntrSP5 &r)
{
    FieldLoader::vLoad({
        {1006, LookUp::I16, r.i16MOPRampTI5},
        {1008, LookUp::U16, r.u16MOPRampLimitCool5_50},
        {1010, LookUp::U16, r.u16MOPRampLimitCool5_60},
    });
}

// Min and max position are read as signed I16, while the reserved words around them are U16.
void CoolCntrRecords::vLoad(TStepperSP1 &r)
{
    FieldLoader::vLoad({
        {576, LookUp::U16, r.u16Reserved576},
        {578, LookUp::U16, r.u16StepMode},
        {580, LookUp::U16, r.u16Reserved580},
        {582, LookUp::I16, r.i16MinPosition},
        {584, LookUp::I16, r.i16MaxPosition},
        {586, LookUp::U16, r.u16Reserved586},
        {588, LookUp::U16, r.u16Reserved588},
    });
}

// base is added to every offset. kMiddleStageBase 1312 therefore reads i16MOP at 1312 and
// u16MaxValvePosition at 1360, and kUpperStageBase 1152 reads them at 1152 and 1200. Offset 42 is
// skipped because the stage's refrigerant there is loaded on its own, as 1194 and 1354 in
// CoolController.
void CoolCntrRecords::vLoad(TCoolCntrStageSP &r, int32_t base)
{
    FieldLoader::vLoad({
        {base + 0, LookUp::I16, r.i16MOP},
        {base + 2, LookUp::I16, r.i16SGD},
        {base + 4, LookUp::U16, r.u16MSSAtUpperPoint},
        {base + 6, LookUp::U16, r.u16MSSAtLowerPoint},
        {base + 8, LookUp::I16, r.i16TCMax},
        {base + 10, LookUp::I16, r.i16MOPGuard},
        {base + 12, LookUp::I16, r.i16SGDGuard},
        {base + 14, LookUp::U16, r.u16MSSGuard},
        {base + 16, LookUp::I16, r.i16TCGuard},
        {base + 18, LookUp::I16, r.i16EvaporationKs},
        {base + 20, LookUp::U16, r.u16EvaporationKi},
        {base + 22, LookUp::I16, r.i16EvaporationKp},
        {base + 24, LookUp::I16, r.i16EvaporationKd},
        {base + 26, LookUp::I16, r.i16CondensationKs},
        {base + 28, LookUp::U16, r.u16CondensationKi},
        {base + 30, LookUp::I16, r.i16CondensationKp},
        {base + 32, LookUp::I16, r.i16CondensationKd},
        {base + 34, LookUp::I16, r.i16SuperheatKs},
        {base + 36, LookUp::U16, r.u16SuperheatKi},
        {base + 38, LookUp::I16, r.i16SuperheatKp},
        {base + 40, LookUp::I16, r.i16SuperheatKd},
        {base + 43, LookUp::U8, r.u8Reserved43},
        {base + 44, LookUp::U16, r.u16SuperheatDisturbanceSteps},
        {base + 46, LookUp::U16, r.u16Reserved46},
        {base + 48, LookUp::U16, r.u16MaxValvePosition},
        {base + 50, LookUp::U16, r.u16Reserved50},
    });
}

// The 32-bit entries step by 4 (4836, 4840), then the 16-bit value follows at 4844.
void CoolCntrRecords::vLoad(TComprsorSettings &r)
{
    FieldLoader::vLoad({
        {4836, LookUp::I32, r.i32Reserved4836},
        {4840, LookUp::I32, r.i32OffThreshold},
        {4844, LookUp::U16, r.u16Automatic},
    });
}

// Only the three Ks gains decide, so Ki, Kp or Kd may be set while the stage still counts as
// absent. A value-initialized record ({}) reports false.
bool CoolCntrRecords::bIsPresent(const TCoolCntrSP1_2 &lowerStage)
{
    return lowerStage.i16EvaporationKs != 0 || lowerStage.i16CondensationKs != 0 || lowerStage.i16SuperheatKs != 0;
}

// CoolController applies this to the middle and upper stage to decide whether their sections are
// printed at all.
bool CoolCntrRecords::bIsPresent(const TCoolCntrStageSP &stage)
{
    return stage.i16EvaporationKs != 0 || stage.i16CondensationKs != 0 || stage.i16SuperheatKs != 0;
}
