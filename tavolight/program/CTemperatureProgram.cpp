/*
 * Fills a segment's values and walks the program's Next chain from its head, either to find the
 * last node or to count the nodes after the head.
 */
#include "tavolight/program/CTemperatureProgram.h"

namespace tavolight {

void CTemperatureProgram::SetValues(int endTime, int analogOut, int spStability, int setpointMode,
                                    int poko, double endTemperature)
{
    EndTime = endTime;
    AnalogOut = analogOut;
    SpStability = static_cast<unsigned char>(spStability);
    SetpointMode = static_cast<unsigned char>(setpointMode);
    Poko = poko;
    EndTemperature = endTemperature;
}

CTemperatureProgram* CTemperatureProgram::LastNode() const
{
    CTemperatureProgram* node = Head;
    while (node && node->Next)
        node = node->Next;
    return node;
}

int CTemperatureProgram::SegmentCount() const
{
    int count = 0;
    // Counting starts after the head, so a program that has only its head counts 0.
    for (const CTemperatureProgram* node = Head ? Head->Next : nullptr; node; node = node->Next)
        ++count;
    return count;
}

}  // namespace tavolight
