#pragma once
// One serial device shared by the RS485 channels of this program that talk
// to units on the same line. The first channel opens it (exclusively, as
// the serial channel does); each further channel on that device borrows the
// same object. Every holder keeps it alive, so a channel that stops never
// closes the line under another one: the device closes when its last
// holder lets go.
//
// A device that goes away (an adapter unplugged) marks the port gone; every
// holder then lets go of it, and the next one to open the device gets a
// new port.
//
// Whole exchanges (purge, write, read, the resynchronising read) are done
// under the port's lock, so two channels never mix their frames or read
// each other's replies. The I/O runs on the calling thread (a channel's
// worker); the QSerialPort that opened and set up the device lives on a
// small thread of its own that never runs events, so it never reads from
// the line itself.

#include "devlink/CTransceiverRS232.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace tavo {

class SharedSerialPort {
public:
    // The port an RS485 channel of this program already holds for this
    // device (*borrowed set), else the device opened and set up with the
    // settings. Nullptr with the reason when neither: the device is held
    // by a serial channel or another program, does not exist, or refuses
    // a setting.
    static std::shared_ptr<SharedSerialPort> Acquire(const SerialLineSettings& settings,
                                                     bool* borrowed, QString* why);
    // Holders of the device's port right now; 0 when it is closed.
    static int Users(const QString& portName);

    ~SharedSerialPort();
    SharedSerialPort(const SharedSerialPort&) = delete;
    SharedSerialPort& operator=(const SharedSerialPort&) = delete;

    QString Name() const { return m_Name; }
    // The device went away under the port (EIO, ENXIO, a hang-up): its
    // holders let go of it, and a channel that asks for the device again
    // gets a port opened anew, never this one.
    bool Gone() const { return m_Gone; }

    // One whole exchange: holds the port's lock from construction to
    // destruction.
    class Exchange {
    public:
        explicit Exchange(SharedSerialPort& port) : m_Port(port), m_Lock(port.m_Mutex) {}
        // Drops what waits to be sent or was received and not read.
        void Purge();
        void Write(const QByteArray& bytes, int timeoutMs);
        // Up to count bytes within timeoutMs. checkEnd is called between
        // waits and may throw to give up.
        QByteArray Read(int count, int timeoutMs, const std::function<void()>& checkEnd);

    private:
        SharedSerialPort& m_Port;
        std::unique_lock<std::mutex> m_Lock;
    };

private:
    class Owner;
    explicit SharedSerialPort(const QString& name);
    bool Open(const SerialLineSettings& settings, QString* why);

    const QString m_Name;
    QString m_Key;  // the device, as the registry knows it (set once opened)
    std::mutex m_Mutex;  // one exchange at a time
    int m_Fd = -1;
    std::atomic<bool> m_Gone{false};
    std::unique_ptr<Owner> m_Owner;
};

}  // namespace tavo
