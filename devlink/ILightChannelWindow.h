#pragma once
// What TavoLight's channel window (and its frame) gives the channel. All
// calls come on the GUI thread.

#include "devlink/ChannelSettings.h"

#include <QString>

namespace tavo {

class IIdentificationWindow;

class ILightChannelWindow {
public:
    virtual ~ILightChannelWindow() = default;

    virtual ChannelSettings ConnectionSettings() const = 0;
    virtual void PrepareUpdateTimer(int windowNumber, int updateSeconds) = 0;

    virtual void ResetTimeoutTicks() = 0;
    virtual void SetLimits(double lower, double upper) = 0;
    virtual double LowerLimit() const = 0;  // -999.9 until an L reply
    virtual double UpperLimit() const = 0;  // 999.9 until an L reply
    virtual void SetControlState(const QString& letter) = 0;
    // The serial number with its serial-valid flag set.
    virtual void SetSerialNumber(qint32 serial) = 0;
    virtual void ApplySeriesLabels(const QString& deviceName, int windowNumber) = 0;
    // Appended to memConnections; replaces the chart title's first line;
    // memInfo gets both lines appended.
    virtual void ShowDeviceLine(const QString& line, const QString& infoCaption) = 0;
    // Tag and legend visibility of the series a reply type feeds (0 G,
    // 2 S1, 3 S2, 4 S3, 5 C, 7 P).
    virtual void ShowSeriesForReply(int replyType, int tag, bool shown) = 0;

    virtual void OnConnectionResult(int windowNumber, bool established) = 0;

    virtual IIdentificationWindow* CreateIdentificationWindow(int windowNumber) = 0;
    virtual void DestroyIdentificationWindow(IIdentificationWindow* window) = 0;
    virtual void ShowMessage(const QString& text, const QString& caption) = 0;
};

}  // namespace tavo
