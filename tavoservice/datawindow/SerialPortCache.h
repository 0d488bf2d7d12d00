#pragma once
// The serial ports a data window offers. Asking the system for its serial
// devices takes tens of milliseconds, too long for a window being built or
// set up: the devices are looked up on a worker thread and a window's list
// is filled from what was found last; when the look started for it ends
// with another list, Found tells the windows (on the GUI thread), which
// take it. The paths in TAVO_SERIAL_PORTS are added each time, as they
// stand then.

#include <QObject>
#include <QStringList>

namespace tavoservice {

class SerialPortCache : public QObject {
    Q_OBJECT
public:
    // The one cache; made on the GUI thread by its first use.
    static SerialPortCache& Instance();

    // Looks the devices up on a worker thread (one look at a time; a call
    // during a look starts another after it).
    void Refresh();
    // What was found last, plus TAVO_SERIAL_PORTS; looked up now when
    // nothing was ever found. Starts a new look.
    QStringList Ports();
    // Looked up now (the user opens the list).
    QStringList PortsNow();
    // What was found last, plus TAVO_SERIAL_PORTS, without a new look.
    QStringList Known() const;

signals:
    // A look found other devices than the one before it.
    void Found();

private:
    SerialPortCache() = default;
    void Store(const QStringList& found);
    void LookUp();
};

}  // namespace tavoservice
