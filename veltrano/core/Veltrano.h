#pragma once
// The dispatcher behind the exported functions: loads the machine data into
// the row buffer, runs the views' load steps and routes a caption index to
// its view's renderer.

#include <cstdint>
#include <string>

class Veltrano {
public:
    static void vInit(const std::string &path);
    static void vReset();
    static bool bIsInitialized();
    static bool bSetVPCState(const char *text, uint32_t length);
    static void vInterpretDevInfo(const uint8_t *data, uint32_t length);
    static void vInterpretDevParam(const uint8_t *data, uint32_t length);
    static int32_t i32GetNumberOfCaptions();
    static std::string sGetCaption(int32_t index);
    static std::string sGetValue(int32_t index);

    static bool s_bInitialized;
};
