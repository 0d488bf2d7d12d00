#pragma once
// The refrigeration controller's blocks of machine data, one record per
// block with one field per value in address order. The settings view and
// the controller-parameters view each keep their own instances.

#include <cstdint>

// Lower stage, 512 to 525.
struct TCoolCntrSP1_1 {
    int16_t i16MOP50Hz;             // 512, tenths of °C
    int16_t i16MOP60Hz;             // 514
    int16_t i16SGD50Hz;             // 516
    int16_t i16SGD60Hz;             // 518
    int16_t i16TCMax;               // 520, tenths of °C (tenths of bar for CO2)
    int16_t i16TCGuard;             // 522
    uint8_t u8MSSAtSGD50Hz;         // 524, tenths of K before the MSS factor
    uint8_t u8ProcessParameterFlag; // 525, 2 or more: TS/TT given instead of Ki/Kp
};

// Lower stage, 527 to 575 (526, the refrigerant, is a member of its own).
struct TCoolCntrSP1_2 {
    uint8_t u8MSSAtMOP50Hz;           // 527
    int16_t i16EvaporationKs;         // 528
    uint16_t u16EvaporationKiOrTS;    // 530
    uint16_t u16EvaporationKpOrTT;    // 532
    int16_t i16CondensationKs;        // 534
    uint16_t u16CondensationKiOrTS1;  // 536
    uint16_t u16CondensationKpOrTS2;  // 538
    uint16_t u16CondensationKdOrTT;   // 540
    uint16_t u16Par1;                 // 542
    int16_t i16Par2;                  // 544
    uint16_t u16Par3;                 // 546
    int16_t i16Par4;                  // 548
    int16_t i16MOPRampTI1;            // 550
    int16_t i16MOPRampTI2;            // 552
    uint16_t u16MOPRampLimitCool1_50; // 554, per mille
    uint16_t u16MOPRampLimitCool2_50; // 556
    int16_t i16MOPGuard;              // 558
    int16_t i16SGDGuard;              // 560
    int16_t i16MSSGuard;              // 562
    int16_t i16Reserved564;
    int16_t i16Reserved566;
    int16_t i16MOPRampTI3;            // 568
    uint16_t u16MOPRampLimitCool3_50; // 570
    uint8_t u8Reserved572;
    uint8_t u8Reserved573;
    int16_t i16SuperheatKs;           // 574
};

// Lower stage, 432 to 447.
struct TCoolCntrSP2 {
    uint16_t u16SuperheatKi;                // 432
    int16_t i16SuperheatKp;                 // 434
    int16_t i16SuperheatKd;                 // 436
    int16_t i16EvaporationFreezeKs;         // 438
    uint16_t u16EvaporationFreezeKi;        // 440
    int16_t i16EvaporationFreezeKp;         // 442
    int16_t i16EvaporationFreezeKd;         // 444
    uint8_t u8MSSFactor;                    // 446, 0 counts as 1
    uint8_t u8SuperheatDisturbanceSteps;    // 447
};

// Lower stage, 224 to 255.
struct TCoolCntrSP3 {
    uint16_t u16MOPRampLimitCool1_60; // 224
    uint16_t u16MOPRampLimitCool2_60; // 226
    uint16_t u16MOPRampLimitCool3_60; // 228
    int16_t i16EvaporationKd;         // 230
    uint8_t u8Reserved232;
    uint8_t u8Reserved233;
    int16_t i16SGDRampLowerTI;        // 234
    int16_t i16SGDRampUpperTI;        // 236
    int16_t i16SGDRampMaxSGD;         // 238
    int16_t i16MOPRampTI4;            // 240
    uint16_t u16MOPRampLimitCool4_50; // 242
    uint16_t u16MOPRampLimitCool4_60; // 244
    int16_t i16MOPDecrementTambMax;   // 246
    int16_t i16MOPDecrement;          // 248, mK per K
    int16_t i16Reserved250;
    uint16_t u16Reserved252;
    int16_t i16Reserved254;
};

// Lower stage, 896 to 931.
struct TCoolCntrSP4 {
    int16_t i16EvaporatorEndFreezeKs;  // 896
    uint16_t u16EvaporatorEndFreezeKi; // 898
    int16_t i16EvaporatorEndFreezeKp;  // 900
    int16_t i16EvaporatorEndFreezeKd;  // 902
    int16_t i16T2Ks;                   // 904
    uint16_t u16T2Ki;                  // 906
    int16_t i16T2Kp;                   // 908
    int16_t i16T2Kd;                   // 910
    uint8_t u8MSSAtSGD60Hz;            // 912
    uint8_t u8MSSAtMOP60Hz;            // 913
    uint8_t u8Reserved914;
    uint8_t u8MaxAllowedFrequency;     // 915, Hz
    uint16_t u16Reserved916;
    uint8_t u8MinFrequency;            // 918, Hz
    uint8_t u8MaxFrequency;            // 919, Hz; 0: no frequency converter
    uint16_t u16DisturbanceFeedForward; // 920
    int16_t i16T0VSetpoint;            // 922
    int16_t i16TVESetpoint;            // 924
    int16_t i16T0VGuard;               // 926
    int16_t i16TVEGuard;               // 928
    uint16_t u16Reserved930;
};

// Lower stage, 1006 to 1011.
struct TCoolCntrSP5 {
    int16_t i16MOPRampTI5;            // 1006
    uint16_t u16MOPRampLimitCool5_50; // 1008
    uint16_t u16MOPRampLimitCool5_60; // 1010
};

// Lower-stage stepper valve, 576 to 589.
struct TStepperSP1 {
    uint16_t u16Reserved576;
    uint16_t u16StepMode;   // 578: 0 half step, 1 full step
    uint16_t u16Reserved580;
    int16_t i16MinPosition; // 582, steps
    int16_t i16MaxPosition; // 584
    uint16_t u16Reserved586;
    uint16_t u16Reserved588;
};

// Middle stage (1312 to 1363) and upper stage (1152 to 1203), one layout 160
// addresses apart; the stage's refrigerant (base + 42) is not part of it.
struct TCoolCntrStageSP {
    int16_t i16MOP;                       // +0
    int16_t i16SGD;                       // +2
    uint16_t u16MSSAtUpperPoint;          // +4
    uint16_t u16MSSAtLowerPoint;          // +6
    int16_t i16TCMax;                     // +8
    int16_t i16MOPGuard;                  // +10
    int16_t i16SGDGuard;                  // +12
    uint16_t u16MSSGuard;                 // +14
    int16_t i16TCGuard;                   // +16
    int16_t i16EvaporationKs;             // +18
    uint16_t u16EvaporationKi;            // +20
    int16_t i16EvaporationKp;             // +22
    int16_t i16EvaporationKd;             // +24
    int16_t i16CondensationKs;            // +26
    uint16_t u16CondensationKi;           // +28
    int16_t i16CondensationKp;            // +30
    int16_t i16CondensationKd;            // +32
    int16_t i16SuperheatKs;               // +34
    uint16_t u16SuperheatKi;              // +36
    int16_t i16SuperheatKp;               // +38
    int16_t i16SuperheatKd;               // +40
    uint8_t u8Reserved43;                 // +43
    uint16_t u16SuperheatDisturbanceSteps; // +44
    uint16_t u16Reserved46;               // +46
    uint16_t u16MaxValvePosition;         // +48
    uint16_t u16Reserved50;               // +50
};

// Compressor, 4836 to 4845.
struct TComprsorSettings {
    int32_t i32Reserved4836;
    int32_t i32OffThreshold; // 4840, thousandths of K; 0: not shown
    uint16_t u16Automatic;   // 4844, code of table 12
};

// Fill a record from its addresses; every field is overwritten (0 where the
// address is missing).
class CoolCntrRecords {
public:
    static constexpr int32_t kUpperStageBase = 1152;
    static constexpr int32_t kMiddleStageBase = 1312;

    static void vLoad(TCoolCntrSP1_1 &record);
    static void vLoad(TCoolCntrSP1_2 &record);
    static void vLoad(TCoolCntrSP2 &record);
    static void vLoad(TCoolCntrSP3 &record);
    static void vLoad(TCoolCntrSP4 &record);
    static void vLoad(TCoolCntrSP5 &record);
    static void vLoad(TStepperSP1 &record);
    static void vLoad(TCoolCntrStageSP &record, int32_t base);
    static void vLoad(TComprsorSettings &record);

    // A stage runs a refrigeration control when one of its evaporation,
    // condensation or superheat Ks is not 0.
    static bool bIsPresent(const TCoolCntrSP1_2 &lowerStage);
    static bool bIsPresent(const TCoolCntrStageSP &stage);
};
