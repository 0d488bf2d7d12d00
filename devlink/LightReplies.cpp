/*
 * Decodes TavoLight replies. DecodeLightReply cuts at the first CR and drops a reply that fails
 * the byte-sum check. It then branches on the letter at character 5, and for S on character 8,
 * writing each field into a fixed ChannelValues slot or a LightReply member. kSeriesValueIndex
 * maps chart series to those slots.
 */
#include "devlink/LightReplies.h"

#include "devlink/ReplyCheck.h"
#include "devlink/ServiceReplies.h"

#include <algorithm>

namespace tavo {

const std::array<int, 22> kSeriesValueIndex = {
    ValTIntern, ValTExtern, ValSollwert, ValHT, ValTC, ValT1, ValT0, ValV,
    ValHeizung, ValF, ValI, ValTU, ValTX0, ValTX1, ValAIF, ValAIF_Out,
    ValAIF_Out2, ValAIF_Out3, ValPoko, ValECS, ValDrehzahl, ValDruck,
};

namespace {

// The name is characters 8 to the length field's count; a count before
// character 8 names no device, and the name never reaches into the byte
// sum at the reply's end.
QString LightDeviceName(const QByteArray& reply, const QString& unknownName)
{
    // The index is 0-based, so the name starts at character 8. The length field is the 1-based
    // position of the name's last character: a count of 16 takes characters 8 to 16. sumStart is
    // the index of the first sum digit, so the name never reaches the sum.
    constexpr int kNameStart = 7;  // "[S", slave, "V", length
    const qsizetype sumStart = reply.size() - 3;
    const qsizetype end = std::min<qsizetype>(ReadHexField(reply, 6, 2), sumStart);
    QByteArray name = end > kNameStart ? reply.mid(kNameStart, end - kNameStart) : QByteArray();
    // Trailing blanks are padding; a name made only of blanks or control characters becomes
    // unknownName.
    while (!name.isEmpty() && name.back() == ' ')
        name.chop(1);
    const QString plain = PlainDeviceText(name);
    return plain.isEmpty() ? unknownName : plain;
}

}  // namespace

int ReplySlaveNumber(const QByteArray& reply)
{
    // A reply that is too short or has a non-digit address falls back to slave 1; "[S07G..." gives
    // 7.
    if (reply.size() < 4)
        return 1;
    const char tens = reply[2];
    const char ones = reply[3];
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
        return 1;
    return (tens - '0') * 10 + (ones - '0');
}

LightReply DecodeLightReply(const QByteArray& text, ChannelValues& v, const QString& unknownName)
{
    LightReply out;
    const QByteArray r = CutAtFirstCr(text);
    // A rejected reply keeps kind Rejected and leaves every value untouched; an accepted reply
    // with an unknown letter is Other.
    if (!ReplyAccepted(r))
        return out;
    out.kind = LightReply::Other;
    switch (ReplyLetter(r)) {
    case 'G':
        out.kind = LightReply::G;
        // G fields are the setpoint at 10, the inner value at 14 and the outer value at 18, each
        // four digits divided by 100; 0960 reads 24.00 and FF9C reads -1.00.
        v[ValTIntern] = ReadHexValueScaled(r, 14, 4);
        v[ValTExtern] = ReadHexValueScaled(r, 18, 4);
        v[ValSollwert] = ReadHexValueScaled(r, 10, 4);
        out.ControlState = r.size() >= 8 ? r[7] : 0;
        break;
    case 'L':
        out.kind = LightReply::L;
        out.LowerLimit = ReadHexValueScaled(r, 8, 4);
        out.UpperLimit = ReadHexValueScaled(r, 12, 4);
        break;
    case 'S': {
        // An S reply with any other sub-letter stays Other and feeds no value.
        const char sub = r.size() >= 8 ? r[7] : 0;
        if (sub == '1') {
            out.kind = LightReply::S1;
            v[ValT0] = ReadHexValueScaled(r, 9, 4);
            v[ValTC] = ReadHexValueScaled(r, 13, 4);
            v[ValT1] = ReadHexValueScaled(r, 17, 4);
        } else if (sub == '2') {
            out.kind = LightReply::S2;
            v[ValV] = ReadHexValue(r, 9, 2);
            v[ValHT] = ReadHexValue(r, 11, 2);
            v[ValHeizung] = ReadHexValue(r, 13, 2);
            // F is sent offset by 100: 0x64 reads 0 and 0x5A reads -10.
            v[ValF] = ReadHexValue(r, 15, 2) - 100;
            v[ValI] = ReadHexValueScaled(r, 17, 4);
            // AIF is divided by 10, not by 100 like the scaled fields.
            v[ValAIF] = ReadHexValue(r, 25, 4) / 10.0;
        } else if (sub == '3') {
            out.kind = LightReply::S3;
            v[ValTU] = ReadHexValueScaled(r, 9, 4);
            v[ValTX1] = ReadHexValueScaled(r, 13, 4);
            v[ValTX0] = ReadHexValueScaled(r, 17, 4);
        }
        break;
    }
    case 'P':
        out.kind = LightReply::P;
        v[ValDrehzahl] = ReadHexValue(r, 9, 4);
        v[ValDruck] = ReadHexValue(r, 13, 4);
        break;
    case 'C':
        out.kind = LightReply::C;
        v[ValAIF_Out] = ReadHexValue(r, 12, 4);
        v[ValAIF_Out2] = ReadHexValue(r, 16, 4);
        v[ValAIF_Out3] = ReadHexValue(r, 20, 4);
        // One-digit fields: digit 1 stores 100 and digit 0 stores 0.
        v[ValPoko] = ReadHexValue(r, 24, 1) * 100;
        v[ValECS] = ReadHexValue(r, 25, 1) * 100;
        break;
    case 'F':
        out.kind = LightReply::F;
        out.SerialNumber = ReadHexNumber(r, 8, 8);
        break;
    case 'V':
        out.kind = LightReply::V;
        out.DeviceName = LightDeviceName(r, unknownName);
        break;
    default:
        break;
    }
    return out;
}

}  // namespace tavo
