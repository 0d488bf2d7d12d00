#pragma once
// Caption 7: the temperature controller's mode, parameter source, kind of
// PID controller, DeltaT limiter and expert parameters.

#include <cstdint>
#include <string>

struct TTempCntrWP {
    uint16_t u16Mode;
    uint8_t u8Source; // 0: expert parameters in use
    uint8_t u8StdPID;
    int32_t i32DeltaTLimit; // mK
    float fKpInt;
    float fTnInt; // 0.1 s
    float fTvInt;
    float fKpMExt;
    float fTnMExt;
    float fTvMExt;
    float fKpPExt;
    float fTnPExt;
    float fTvPExt;
    uint8_t u8DeltaTLimitMode; // 0: the limiter acts in process mode only
};

class TempCntrInformation {
public:
    static void vInitialize();
    static std::string sGetValue();

    static TTempCntrWP s_strTTempCntrWP;
};
