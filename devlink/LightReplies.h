#pragma once
// TavoLight's reading of the replies to its fixed read commands into the
// channel's 24 values (the window plots value k on the series bound to
// it), the setpoint limits, the control state, the serial number and
// the device name.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace tavo {

using ChannelValues = std::array<double, 24>;

// Index into ChannelValues of each value a reply feeds.
enum LightValue {
    ValTIntern = 0, ValTExtern = 1, ValT0 = 2, ValTC = 3, ValT1 = 4,
    ValSollwert = 5, ValHeizung = 6, ValHT = 7, ValF = 8, ValI = 9,
    ValTU = 10, ValTX0 = 11, ValTX1 = 12, ValAIF = 13, ValV = 14,
    ValAIF_Out = 17, ValAIF_Out2 = 18, ValAIF_Out3 = 19, ValPoko = 20,
    ValECS = 21, ValDrehzahl = 22, ValDruck = 23
};

// The value index that feeds chart series 0-21 (TIntern ... Druck).
extern const std::array<int, 22> kSeriesValueIndex;

struct LightReply {
    enum Kind { Rejected, Other, G, L, S1, S2, S3, C, P, F, V };
    Kind kind = Rejected;
    char ControlState = 0;        // G
    double LowerLimit = 0;        // L
    double UpperLimit = 0;        // L
    std::int32_t SerialNumber = 0;  // F
    QString DeviceName;           // V, without the ZU40R suffix
};

// The slave number a reply carries: characters 3-4 as a decimal number;
// 1 when they are not two digits (or the reply is shorter).
int ReplySlaveNumber(const QByteArray& reply);

// Checks the reply (ReplyAccepted) and decodes it; values not fed by the
// reply stay as they are.
LightReply DecodeLightReply(const QByteArray& reply, ChannelValues& values,
                            const QString& unknownName);

}  // namespace tavo
