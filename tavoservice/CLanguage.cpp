/*
 * Defines the language table and the program's single CLanguage object, and checks at compile time
 * that both agree with the ids the recorder core uses. The table is filled by including
 * LanguageTexts.inc as its initialiser, so each row that file lists becomes one LanguageText with
 * a key and its German and English text. One static_assert ties the row count to
 * CLanguage::kTextCount. A long run of static_asserts ties each tavo::CoreTextId value to the
 * TextId of the same name. Any mismatch stops the build instead of showing a wrong text at run
 * time.
 */
#include "CLanguage.h"

#include "recording/CoreTextId.h"

namespace tavoservice {

// The bound is left to the initialiser, so the row count is whatever LanguageTexts.inc contains.
// Other files know the array only through the extern declaration without a size, which is why its
// size can be measured and checked only in this file.
const LanguageText g_LanguageTexts[] = {
#include "LanguageTexts.inc"
};

// The size of the whole array divided by the size of one row gives the row count. Adding or
// removing a row in LanguageTexts.inc without changing kTextCount fails here. With 438 rows the
// quotient is 438 and matches kTextCount = 438.
static_assert(sizeof(g_LanguageTexts) / sizeof(g_LanguageTexts[0]) == CLanguage::kTextCount);

// The rows the recorder core names (CoreTextId) are the same rows here.
static_assert(int(tavo::CoreTextId::MenuFile) == TextId::MenuFile);
// Each assertion converts the core's enumerator to int and compares it with the TextId enumerator
// of the same name, so both sides are plain numbers. If a number shifts, the failing line names
// the row. Only numbers are compared: the key stored inside each table row is not checked here.
static_assert(int(tavo::CoreTextId::MenuEdit) == TextId::MenuEdit);
static_assert(int(tavo::CoreTextId::MenuWindow) == TextId::MenuWindow);
static_assert(int(tavo::CoreTextId::MenuZoom) == TextId::MenuZoom);
static_assert(int(tavo::CoreTextId::MenuLanguage) == TextId::MenuLanguage);
static_assert(int(tavo::CoreTextId::MenuHelp) == TextId::MenuHelp);
// CLanguage answers Text(number) with the row of that number. Whatever the core asks for by a
// CoreTextId value therefore gets the row here with the same value, and a shifted number would
// hand it another row's text.
static_assert(int(tavo::CoreTextId::MenuNew) == TextId::MenuNew);
static_assert(int(tavo::CoreTextId::MenuRecordData) == TextId::MenuRecordData);
static_assert(int(tavo::CoreTextId::MenuView) == TextId::MenuView);
static_assert(int(tavo::CoreTextId::MenuProgrammer) == TextId::MenuProgrammer);
static_assert(int(tavo::CoreTextId::MenuOpen) == TextId::MenuOpen);
static_assert(int(tavo::CoreTextId::MenuClose) == TextId::MenuClose);
static_assert(int(tavo::CoreTextId::MenuSave) == TextId::MenuSave);
static_assert(int(tavo::CoreTextId::MenuPrint) == TextId::MenuPrint);
static_assert(int(tavo::CoreTextId::MenuPrintDiagram) == TextId::MenuPrintDiagram);
static_assert(int(tavo::CoreTextId::MenuPrinterSettings) == TextId::MenuPrinterSettings);
static_assert(int(tavo::CoreTextId::MenuExit) == TextId::MenuExit);
static_assert(int(tavo::CoreTextId::MenuCut) == TextId::MenuCut);
static_assert(int(tavo::CoreTextId::MenuCopy) == TextId::MenuCopy);
static_assert(int(tavo::CoreTextId::MenuPaste) == TextId::MenuPaste);
static_assert(int(tavo::CoreTextId::MenuCascade) == TextId::MenuCascade);
static_assert(int(tavo::CoreTextId::MenuArrangeHorizontally) == TextId::MenuArrangeHorizontally);
static_assert(int(tavo::CoreTextId::MenuArrangeVertically) == TextId::MenuArrangeVertically);
static_assert(int(tavo::CoreTextId::MenuMinimizeAll) == TextId::MenuMinimizeAll);
static_assert(int(tavo::CoreTextId::MenuArrangeAll) == TextId::MenuArrangeAll);
static_assert(int(tavo::CoreTextId::MenuOverview) == TextId::MenuOverview);
static_assert(int(tavo::CoreTextId::MenuArrangeLeftAxis) == TextId::MenuArrangeLeftAxis);
// MenuGerman and MenuEnglish are ordinary rows. GetCurrentText looks them up in the current
// language like every other number, not each in its own language.
static_assert(int(tavo::CoreTextId::MenuGerman) == TextId::MenuGerman);
static_assert(int(tavo::CoreTextId::MenuEnglish) == TextId::MenuEnglish);
static_assert(int(tavo::CoreTextId::MenuHandbook) == TextId::MenuHandbook);
static_assert(int(tavo::CoreTextId::MenuInformation) == TextId::MenuInformation);
// The hint rows are asserted one by one like the menu rows. A hint and the menu entry it goes with
// have separate numbers, so checking only one of them would let the other drift unnoticed.
static_assert(int(tavo::CoreTextId::HintFileMenu) == TextId::HintFileMenu);
static_assert(int(tavo::CoreTextId::HintEditMenu) == TextId::HintEditMenu);
static_assert(int(tavo::CoreTextId::HintWindowMenu) == TextId::HintWindowMenu);
static_assert(int(tavo::CoreTextId::HintZoomMenu) == TextId::HintZoomMenu);
static_assert(int(tavo::CoreTextId::HintLanguageMenu) == TextId::HintLanguageMenu);
static_assert(int(tavo::CoreTextId::HintHelpMenu) == TextId::HintHelpMenu);
static_assert(int(tavo::CoreTextId::HintNew) == TextId::HintNew);
static_assert(int(tavo::CoreTextId::HintRecordData) == TextId::HintRecordData);
static_assert(int(tavo::CoreTextId::HintView) == TextId::HintView);
static_assert(int(tavo::CoreTextId::HintProgrammer) == TextId::HintProgrammer);
static_assert(int(tavo::CoreTextId::HintOpen) == TextId::HintOpen);
static_assert(int(tavo::CoreTextId::HintClose) == TextId::HintClose);
static_assert(int(tavo::CoreTextId::HintSave) == TextId::HintSave);
static_assert(int(tavo::CoreTextId::HintPrint) == TextId::HintPrint);
static_assert(int(tavo::CoreTextId::HintPrinterSettings) == TextId::HintPrinterSettings);
static_assert(int(tavo::CoreTextId::HintExit) == TextId::HintExit);
static_assert(int(tavo::CoreTextId::HintCut) == TextId::HintCut);
static_assert(int(tavo::CoreTextId::HintCopy) == TextId::HintCopy);
static_assert(int(tavo::CoreTextId::HintPaste) == TextId::HintPaste);
static_assert(int(tavo::CoreTextId::HintCascade) == TextId::HintCascade);
static_assert(int(tavo::CoreTextId::HintArrangeHorizontally) == TextId::HintArrangeHorizontally);
static_assert(int(tavo::CoreTextId::HintArrangeVertically) == TextId::HintArrangeVertically);
static_assert(int(tavo::CoreTextId::HintMinimizeAll) == TextId::HintMinimizeAll);
static_assert(int(tavo::CoreTextId::HintArrangeAll) == TextId::HintArrangeAll);
static_assert(int(tavo::CoreTextId::HintOverview) == TextId::HintOverview);
static_assert(int(tavo::CoreTextId::HintArrangeLeftAxis) == TextId::HintArrangeLeftAxis);
static_assert(int(tavo::CoreTextId::HintHandbook) == TextId::HintHandbook);
static_assert(int(tavo::CoreTextId::HintInformation) == TextId::HintInformation);
// Button hints have rows of their own apart from the menu hints for the same commands, as
// HintOverview and HintOverviewButton show, so each number gets its own check.
static_assert(int(tavo::CoreTextId::HintOverviewButton) == TextId::HintOverviewButton);
static_assert(int(tavo::CoreTextId::HintArrangeLeftAxisButton) == TextId::HintArrangeLeftAxisButton);
// From here the rows cover tabs, labels, groups and list items. Each assertion stands alone and
// their order carries no meaning, so a new id can be asserted anywhere in this run.
static_assert(int(tavo::CoreTextId::TabConnection) == TextId::TabConnection);
static_assert(int(tavo::CoreTextId::TabGraph) == TextId::TabGraph);
static_assert(int(tavo::CoreTextId::TabGraphOptions) == TextId::TabGraphOptions);
static_assert(int(tavo::CoreTextId::TabMemoInfo) == TextId::TabMemoInfo);
static_assert(int(tavo::CoreTextId::EventReport) == TextId::EventReport);
static_assert(int(tavo::CoreTextId::LabelInterface) == TextId::LabelInterface);
static_assert(int(tavo::CoreTextId::LabelComPort) == TextId::LabelComPort);
static_assert(int(tavo::CoreTextId::LabelBaudRate) == TextId::LabelBaudRate);
static_assert(int(tavo::CoreTextId::LabelDataBits) == TextId::LabelDataBits);
static_assert(int(tavo::CoreTextId::LabelStopBits) == TextId::LabelStopBits);
static_assert(int(tavo::CoreTextId::LabelParity) == TextId::LabelParity);
static_assert(int(tavo::CoreTextId::LabelUpdateSeconds) == TextId::LabelUpdateSeconds);
static_assert(int(tavo::CoreTextId::LabelTimeAxisDisplay) == TextId::LabelTimeAxisDisplay);
static_assert(int(tavo::CoreTextId::LabelSlaveNumber) == TextId::LabelSlaveNumber);
static_assert(int(tavo::CoreTextId::LabelIpAddress) == TextId::LabelIpAddress);
static_assert(int(tavo::CoreTextId::LabelTcpPort) == TextId::LabelTcpPort);
static_assert(int(tavo::CoreTextId::GroupActiveConnections) == TextId::GroupActiveConnections);
static_assert(int(tavo::CoreTextId::ButtonStartRecording) == TextId::ButtonStartRecording);
// ItemRelative and ItemAbsolute are two separate rows; the assertions check each number, not that
// the two stay next to each other.
static_assert(int(tavo::CoreTextId::ItemRelative) == TextId::ItemRelative);
static_assert(int(tavo::CoreTextId::ItemAbsolute) == TextId::ItemAbsolute);
static_assert(int(tavo::CoreTextId::LabelCurrentSeries) == TextId::LabelCurrentSeries);
static_assert(int(tavo::CoreTextId::LabelNotSelected) == TextId::LabelNotSelected);
static_assert(int(tavo::CoreTextId::AxisTemperature) == TextId::AxisTemperature);
static_assert(int(tavo::CoreTextId::AxisTime) == TextId::AxisTime);
static_assert(int(tavo::CoreTextId::GroupValueSeries) == TextId::GroupValueSeries);
static_assert(int(tavo::CoreTextId::GroupScaling) == TextId::GroupScaling);
static_assert(int(tavo::CoreTextId::LabelMinimum) == TextId::LabelMinimum);
static_assert(int(tavo::CoreTextId::LabelMaximum) == TextId::LabelMaximum);
static_assert(int(tavo::CoreTextId::LabelTemperatureAxis) == TextId::LabelTemperatureAxis);
static_assert(int(tavo::CoreTextId::LabelPowerAxis) == TextId::LabelPowerAxis);
static_assert(int(tavo::CoreTextId::LabelTimeAxis) == TextId::LabelTimeAxis);
static_assert(int(tavo::CoreTextId::CheckTimeAxisAdjustment) == TextId::CheckTimeAxisAdjustment);
static_assert(int(tavo::CoreTextId::CheckTimeWindow) == TextId::CheckTimeWindow);
static_assert(int(tavo::CoreTextId::LabelZoomActive) == TextId::LabelZoomActive);
static_assert(int(tavo::CoreTextId::GroupGraph) == TextId::GroupGraph);
static_assert(int(tavo::CoreTextId::CheckErrorDisplay) == TextId::CheckErrorDisplay);
static_assert(int(tavo::CoreTextId::ButtonAcceptValues) == TextId::ButtonAcceptValues);
static_assert(int(tavo::CoreTextId::AxisIncrement) == TextId::AxisIncrement);
// Questions, messages and captions are named by the core too, so any of these numbers it asks for
// yields this table's row of that number in the current language.
static_assert(int(tavo::CoreTextId::AskCloseChannel) == TextId::AskCloseChannel);
static_assert(int(tavo::CoreTextId::AskCloseAll) == TextId::AskCloseAll);
static_assert(int(tavo::CoreTextId::MsgInputMaskError) == TextId::MsgInputMaskError);
static_assert(int(tavo::CoreTextId::CaptionError) == TextId::CaptionError);
static_assert(int(tavo::CoreTextId::MsgOneChannelOnly) == TextId::MsgOneChannelOnly);
static_assert(int(tavo::CoreTextId::CaptionAttention) == TextId::CaptionAttention);
static_assert(int(tavo::CoreTextId::CaptionRecordingChannel) == TextId::CaptionRecordingChannel);
static_assert(int(tavo::CoreTextId::CaptionViewChannel) == TextId::CaptionViewChannel);
// AxisTimeHms and AxisTimeSeconds are asserted apart from AxisTime: three rows and three numbers,
// none derived from another.
static_assert(int(tavo::CoreTextId::AxisTimeHms) == TextId::AxisTimeHms);
static_assert(int(tavo::CoreTextId::LogDataSetsRead) == TextId::LogDataSetsRead);
static_assert(int(tavo::CoreTextId::AxisTimeSeconds) == TextId::AxisTimeSeconds);
static_assert(int(tavo::CoreTextId::CsvMarkError) == TextId::CsvMarkError);
static_assert(int(tavo::CoreTextId::CsvMarkNewRecording) == TextId::CsvMarkNewRecording);
// An id added to tavo::CoreTextId needs an assertion added here as well; without one its number is
// not checked at all.
static_assert(int(tavo::CoreTextId::MenuControlPanel) == TextId::MenuControlPanel);
static_assert(int(tavo::CoreTextId::MenuActivateTemperatureControl) == TextId::MenuActivateTemperatureControl);
static_assert(int(tavo::CoreTextId::MenuDeactivateTemperatureControl) == TextId::MenuDeactivateTemperatureControl);
static_assert(int(tavo::CoreTextId::MenuSetSetpoint) == TextId::MenuSetSetpoint);
static_assert(int(tavo::CoreTextId::MenuDevice) == TextId::MenuDevice);
static_assert(int(tavo::CoreTextId::HintControlPanel) == TextId::HintControlPanel);
static_assert(int(tavo::CoreTextId::HintDeviceMenu) == TextId::HintDeviceMenu);
static_assert(int(tavo::CoreTextId::ButtonYes) == TextId::ButtonYes);
static_assert(int(tavo::CoreTextId::ButtonNo) == TextId::ButtonNo);
static_assert(int(tavo::CoreTextId::CaptionConfirm) == TextId::CaptionConfirm);
static_assert(int(tavo::CoreTextId::InfoSerialNumber) == TextId::InfoSerialNumber);
static_assert(int(tavo::CoreTextId::GroupCommunicationParameters) == TextId::GroupCommunicationParameters);
static_assert(int(tavo::CoreTextId::CheckSegmentLabel) == TextId::CheckSegmentLabel);
static_assert(int(tavo::CoreTextId::CaptionWarning) == TextId::CaptionWarning);
static_assert(int(tavo::CoreTextId::MsgPrinterError) == TextId::MsgPrinterError);
static_assert(int(tavo::CoreTextId::TitleFileName) == TextId::TitleFileName);
static_assert(int(tavo::CoreTextId::TitleDateOfStorage) == TextId::TitleDateOfStorage);
static_assert(int(tavo::CoreTextId::CsvMarkNewSegment) == TextId::CsvMarkNewSegment);
static_assert(int(tavo::CoreTextId::CheckGradient) == TextId::CheckGradient);
static_assert(int(tavo::CoreTextId::MsgPrintPending) == TextId::MsgPrintPending);
static_assert(int(tavo::CoreTextId::MsgTimeWindowRange) == TextId::MsgTimeWindowRange);
static_assert(int(tavo::CoreTextId::MsgExportError) == TextId::MsgExportError);
// HintArrangeRightAxisButton stands before MenuArrangeRightAxis while the left-axis pair stands
// the other way round; the assertions hold whatever order they are written in.
static_assert(int(tavo::CoreTextId::HintArrangeRightAxisButton) == TextId::HintArrangeRightAxisButton);
static_assert(int(tavo::CoreTextId::MenuArrangeRightAxis) == TextId::MenuArrangeRightAxis);
static_assert(int(tavo::CoreTextId::MenuExportGraph) == TextId::MenuExportGraph);
static_assert(int(tavo::CoreTextId::TitleLegend) == TextId::TitleLegend);
static_assert(int(tavo::CoreTextId::AskOverwriteFile) == TextId::AskOverwriteFile);
static_assert(int(tavo::CoreTextId::LabelTimeSlot) == TextId::LabelTimeSlot);
static_assert(int(tavo::CoreTextId::CaptionOpenDataFile) == TextId::CaptionOpenDataFile);
static_assert(int(tavo::CoreTextId::CheckSaveSegmentData) == TextId::CheckSaveSegmentData);
static_assert(int(tavo::CoreTextId::MenuActivateCirculation) == TextId::MenuActivateCirculation);
static_assert(int(tavo::CoreTextId::CheckY1AxisAdjustment) == TextId::CheckY1AxisAdjustment);
static_assert(int(tavo::CoreTextId::FilterDataFiles) == TextId::FilterDataFiles);
static_assert(int(tavo::CoreTextId::CaptionSaveDataFile) == TextId::CaptionSaveDataFile);
static_assert(int(tavo::CoreTextId::FilterSaveDataFile) == TextId::FilterSaveDataFile);
static_assert(int(tavo::CoreTextId::HintSetDefault) == TextId::HintSetDefault);
static_assert(int(tavo::CoreTextId::ButtonRenameSeries) == TextId::ButtonRenameSeries);
static_assert(int(tavo::CoreTextId::CheckY2AxisAdjustment) == TextId::CheckY2AxisAdjustment);
static_assert(int(tavo::CoreTextId::LabelAxisTitle) == TextId::LabelAxisTitle);

// A function-local static is built on the first call and lives until the program ends; since C++11
// its construction runs once even when several threads call at the same time. The constructor is
// private, so this is the only CLanguage there is, and it starts in English until SetLanguage
// changes it.
CLanguage* CLanguage::Instance()
{
    static CLanguage instance;
    return &instance;
}

}  // namespace tavoservice
