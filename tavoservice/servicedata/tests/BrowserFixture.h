#pragma once
// Parts of service packages for the browser's tests: qlm files as a unit
// writes them, signal files, gx records and machine-data databases.

#include "MachineDatabase.h"
#include "TestTools.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace tavoservice::test {

inline const QByteArray kKey = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
inline const QByteArray kIV = QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");

// A unit writes qlm bodies in whole cipher blocks, zero-filled.
inline QByteArray Blocks(QByteArray plain)
{
    plain.append(QByteArray((16 - plain.size() % 16) % 16, '\0'));
    return plain;
}

inline QByteArray Qlm(const QByteArray& plain, const QByteArray& type = "SERVICE_DATA")
{
    return sprtest::MakeQlm(Blocks(plain), kKey, kIV, type);
}

inline const QByteArray kSignalFile =
    "[DEVICE];Unistat 705\r\n[SERIALNO];4711\r\n[DATE];11.12.2012\r\n[TIME];10:00:00\r\n"
    "[EXPONENT];0;-1;-2;0\r\n[SIGNAL];23;41;201\r\n[DATA];time;TC;T1;Druck\r\n"
    ";0;200;2000;0\r\n;30;250;2500;50\r\n;60;300;3000;100\r\n";

// A gx part: one G record with message 1234, two X records of variant 3.
inline QByteArray GxPart()
{
    QByteArray part;
    auto word = [&part](int v) { part.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    for (int w : {36, 0, 1, 196, 3, 2})
        word(w);
    QByteArray g(16, '\0');
    g[0] = 1;
    g[8] = char(1234 & 0xff);
    g[9] = char(1234 >> 8);
    part += g;
    for (int i = 0; i < 2; ++i) {
        QByteArray x(96, '\0');
        x[0] = 4;
        x[8] = char(10 + i);
        part += x;
    }
    return part;
}

// A machine-data database with rows ADDEZ 1..count, as its bytes.
inline QByteArray MachineDatabaseBytes(const QString& folder, int count)
{
    veltrano_test::MachineRows rows;
    for (int i = count; i >= 1; --i)
        rows.push_back({std::to_string(i), "entry " + std::to_string(i), 1});
    const QString path = folder + QStringLiteral("/machine.db");
    QFile::remove(path);
    veltrano_test::writeMachineDatabase(QFile::encodeName(path).toStdString(), rows);
    return sprtest::ReadFile(path);
}

}  // namespace tavoservice::test
