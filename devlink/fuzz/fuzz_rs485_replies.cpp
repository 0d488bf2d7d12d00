// libFuzzer harness: replies on an RS485 line as an RS485 channel takes
// them. The first byte picks the channel's slave number (1-30); the rest
// is the reply, handed to the channel's parser as read and as the polling
// worker hands it on (CR, LF and FF made blanks), and checked by the
// identification's reply rule.

#include "devlink/CRS485.h"
#include "devlink/ILightChannelWindow.h"
#include "devlink/LightReplies.h"
#include "platform/TextSource.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

using namespace tavo;

namespace {

class Texts : public TextSource {
public:
    QString Text(int number) const override { return QString::number(number); }
};

// A channel window that takes everything and keeps nothing.
class Window : public ILightChannelWindow {
public:
    ChannelSettings ConnectionSettings() const override { return Settings; }
    void PrepareUpdateTimer(int, int) override {}
    void ResetTimeoutTicks() override {}
    void SetLimits(double, double) override {}
    double LowerLimit() const override { return -999.9; }
    double UpperLimit() const override { return 999.9; }
    void SetControlState(const QString&) override {}
    void SetSerialNumber(qint32) override {}
    void ApplySeriesLabels(const QString&, int) override {}
    void ShowDeviceLine(const QString&, const QString&) override {}
    void ShowSeriesForReply(int, int, bool) override {}
    void OnConnectionResult(int, bool) override {}
    IIdentificationWindow* CreateIdentificationWindow(int) override { return nullptr; }
    void DestroyIdentificationWindow(IIdentificationWindow*) override {}
    void ShowMessage(const QString&, const QString&) override {}

    ChannelSettings Settings;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static Texts texts;
    Window window;
    window.Settings.Port = QStringLiteral("COM3");
    window.Settings.BaudRate = QStringLiteral("9600");
    window.Settings.DataBits = QStringLiteral("8");
    window.Settings.UpdateSeconds = QStringLiteral("5");
    window.Settings.Slave = QString::number(data[0] % 30 + 1);
    CRS485 channel(1, texts, window);
    if (!channel.ReadSettings())
        __builtin_trap();

    const QByteArray reply(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    channel.ParseReply(reply, 1);
    QByteArray cleaned = reply;
    for (char& c : cleaned) {
        if (c == '\r' || c == '\n' || c == '\f')
            c = ' ';
    }
    channel.ParseReply(cleaned, 1);
    channel.IsOwnReply(reply);
    ReplySlaveNumber(reply);
    return 0;
}
