#pragma once
// The device link's texts: numbers of the programs' language tables and
// the few fixed texts the link shows as they are.

namespace tavo::link_texts {

enum Number {
    Error = 125,
    SerialPortNotAccessible = 175,
    Unknown = 176,
    DeviceNameInterface = 177,
    Notice = 200,
    DeviceRecognition = 292,
    NameNotDetermined = 293,
    IdentifiedAs = 294,
    Identified = 295,
    SetpointLimits = 296,
    UpperLimit = 297,
    LowerLimit = 298,
    SupportsGVL = 299,
    RecognitionFailed = 302,
    PleaseCheck = 303,
    CheckBaudRate = 304,
    CheckCable = 305,
    CheckSlaveAddress = 306,
    CheckInterfaceMode = 307,
    SupportsCommands = 395,
    SerialNumberIs = 409,
    CheckSlaveAddressOne = 424,
    // TavoLight asks this number for an empty TCP identification reply;
    // its table has no such row, so the notice comes out empty.
    EmptyReplyNotice = 453,
};

inline constexpr const char* kSignalListError = "Fehler in der Signalliste!";
inline constexpr const char* kFehlerCaption = "Fehler";
inline constexpr const char* kFatalThreadError =
    "A fatal error (thread exception) has been detected. Save your data and restart the "
    "application.";
inline constexpr const char* kWarningCaption = "Warning";
inline constexpr const char* kInvalidLineSettings = "The line settings are not valid.";
inline constexpr const char* kInvalidAddress = "'%1' is not a valid address and port.";
inline constexpr const char* kStopBitsUnsupported =
    "1.5 stop bits are not available on this system's serial ports.";

}  // namespace tavo::link_texts
