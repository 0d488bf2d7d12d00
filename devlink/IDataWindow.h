#pragma once
// What TavoService's data window gives its channel. All calls come on the
// GUI thread; the channel never keeps a reference to the window's data.

#include "devlink/ChannelSettings.h"
#include "devlink/ServiceReplies.h"

#include <QString>
#include <QVector>

namespace tavo {

class IDataWindow {
public:
    virtual ~IDataWindow() = default;

    virtual ChannelSettings ConnectionSettings() const = 0;
    // The update timer's tag becomes the window number, and the update
    // interval the channel read.
    virtual void PrepareUpdateTimer(int windowNumber, int updateSeconds) = 0;

    // The signal list (four hex digits per id) and the table of 200 ids
    // (-1: empty or rejected).
    virtual QByteArray SignalList() const = 0;
    virtual void SetSignalListText(const QByteArray& list) = 0;
    virtual int GetSignalId(int index) const = 0;
    virtual void SetSignalId(int index, int id) = 0;

    // The chart's series in order: channel id (Tag) and exponent.
    virtual QVector<SeriesSlot> SeriesSlots() const = 0;
    // Inserts or replaces the values and sets the new-values flag.
    virtual void StoreValues(const ValueMap& values) = 0;
    // A reply passed its check: the time-out count starts again.
    virtual void ResetTimeoutTicks() = 0;

    virtual void SetSerialNumber(qint32 serial) = 0;
    virtual void SetDeviceName(const QString& name) = 0;
    // memConnections cleared to this one line; the chart title's first
    // line replaced by it.
    virtual void ShowConnectionLine(const QString& line) = 0;
    // memInfo cleared to these two lines.
    virtual void ShowInfoLines(const QString& first, const QString& second) = 0;

    virtual void OnConnectionResult(int windowNumber, bool established) = 0;
};

}  // namespace tavo
