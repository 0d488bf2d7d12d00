#pragma once
// The frame's commands that a recording window switches, by the names of
// their menu entries and tool buttons. A program registers only those it
// has; switching one it lacks does nothing.

namespace tavo {

enum class MainCommand {
    btnFileOpen, mnuOpenFile, btnFileSave, mnuFileSaveItem,
    mnuPrint, mnuExport, cmdTotalFocus, cmdSeriesShowLeft, cmdSeriesShowRight,
    mnuTotalFocus, mnuSeriesShowLeft, mnuSeriesShowRight, mnuSaveZoom, cmdSaveZoom,
    mnuCirculationON, mnuDeviceON, mnuDeviceOFF, mnuSetSetpoint,
    mnuControlPanel, mnuFileNewItem, mnuDatenaufzeichnung, mnuVisualisierung,
    mnuDruckereinstellungen, mnuFileExitItem, mnuEnglish, mnuGerman, mnuInformation,
    mnuProgrammgeber, mnuTPVentrix, mnuFileCloseItem, cmdRamp,
    Count
};

}  // namespace tavo
