#pragma once
// Parts of service packages for the browser's tests: qlm files as a unit
// writes them, signal files, gx records and machine-data databases.

#include "MachineDatabase.h"
#include "TestTools.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cmath>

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

// A gx part: one G record with message 48, two X records of variant 3.
inline QByteArray GxPart()
{
    QByteArray part;
    auto word = [&part](int v) { part.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    for (int w : {36, 0, 1, 196, 3, 2})
        word(w);
    // type, year, month, day, hour, minute, second
    const char stamp[7] = {1, 12, 12, 11, 9, 58, 3};
    QByteArray g(16, '\0');
    g.replace(0, 7, QByteArray(stamp, 7));
    g[8] = 48;
    g[10] = 0x0D;  // pump on, compressor starting, heater on
    part += g;
    for (int i = 0; i < 2; ++i) {
        QByteArray x(96, '\0');
        x.replace(0, 7, QByteArray(stamp, 7));
        x[0] = 4;
        x[6] = char(10 * i);
        x[8] = char(10 + i);
        x[16] = char(0xD0);  // minimum setpoint -20,00
        x[17] = char(0xF8);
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

// A machine-data database whose table "eeprom" is a view recursing without
// end: every query over it runs until a bound stops it.
inline QByteArray EndlessMachineDatabaseBytes(const QString& folder)
{
    const QString path = folder + QStringLiteral("/endless.db");
    QFile::remove(path);
    veltrano_test::writeMachineDatabaseFromSql(
        QFile::encodeName(path).toStdString(),
        "CREATE VIEW eeprom AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) "
        "SELECT count(*) AS adrid, 1 AS addez, 'x' AS entry FROM r;");
    return sprtest::ReadFile(path);
}

// A view of few but slow steps: each writes a 100 KB row into a temporary
// index, so that only the clock stops it.
inline QByteArray SlowMachineDatabaseBytes(const QString& folder)
{
    const QString path = folder + QStringLiteral("/slow.db");
    QFile::remove(path);
    veltrano_test::writeMachineDatabaseFromSql(
        QFile::encodeName(path).toStdString(),
        "CREATE VIEW eeprom AS WITH RECURSIVE c(adrid, addez, entry) AS "
        "(SELECT 1, 1, zeroblob(100000) UNION SELECT adrid + 1, addez, zeroblob(100000) FROM c) "
        "SELECT adrid, addez, length(entry) AS entry FROM c WHERE adrid < 0;");
    return sprtest::ReadFile(path);
}

// A signal file of an hour's temperatures, a set point and a pump pressure.
inline QByteArray HourOfSignals()
{
    QByteArray text = "[DEVICE];Unistat 705\r\n[SERIALNO];4711\r\n[DATE];11.12.2012\r\n[TIME];10:00:00\r\n"
                      "[EXPONENT];0;-2;-2;-2;0\r\n[SIGNAL];1;2;3;201\r\n"
                      "[DATA];time;TIntern;TProzess;Sollwert;Druck\r\n";
    for (int t = 0; t <= 3600; t += 10) {
        const double setpoint = t < 1800 ? 20 : -10;
        const double intern = setpoint + (t < 1800 ? -1 : 1) * 30 * std::exp(-(t % 1800) / 300.0);
        const double process = setpoint + (t < 1800 ? -1 : 1) * 34 * std::exp(-(t % 1800) / 420.0);
        const int pressure = int(800 + 150 * std::sin(t / 200.0));
        text += QStringLiteral(";%1;%2;%3;%4;%5\r\n")
                    .arg(t)
                    .arg(int(intern * 100))
                    .arg(int(process * 100))
                    .arg(int(setpoint * 100))
                    .arg(pressure)
                    .toLatin1();
    }
    return text;
}

// A whole service package with a part of every kind, as a unit exports it:
// a signal file in folder "Data" (capital D), the history records, the
// machine-data database of rows rows (or the database machineDb when given),
// three device texts, a part at the top and a file that is no part (and
// the further files that are no parts).
inline QByteArray ServicePackage(const QString& workFolder, int rows = 20, const QByteArray& signalFile = kSignalFile,
                                 const QByteArray& machineDb = QByteArray(),
                                 const QList<sprtest::TarEntry>& others = {})
{
    const QList<std::pair<QByteArray, QByteArray>> parts = {
        {"Data/Servicedata_2.qlm", Qlm(signalFile)},
        {"gx/gxinfo.qlm", Qlm(GxPart(), "GXINFO")},
        {"db/eeprom_simfile.qlm",
         Qlm(machineDb.isEmpty() ? MachineDatabaseBytes(workFolder, rows) : machineDb, "EEPROM")},
        {"devinfo/devinfo.qlm", Qlm("Ger\xe4tetyp: Unistat 705\r\nSerie: 4711\r\nFirmware: 1.2.3\r\n", "DEVINFO")},
        {"devlog/commlog.qlm", Qlm("10:00:00 verbunden\r\n10:05:00 Fehler 1234\r\n", "COMMLOG")},
        {"devparam/devparam.qlm", Qlm("Sollwert=20,00\r\nPumpe=3\r\n", "DEVPARAM")},
        {"devinfo.qlm", Qlm("at the top\r\n", "DEVINFO")},
    };
    QList<sprtest::TarEntry> entries;
    QByteArray list;
    for (const auto& [name, bytes] : parts) {
        entries << sprtest::TarFile("spr/" + name, bytes);
        list += "/" + name + "\r\n";
    }
    entries << sprtest::TarFile("spr/list.qlm", Qlm(list, "FILELIST"));
    entries << sprtest::TarFile("spr/spr.ini", "[SPR]\r\nDevice=Unistat 705\r\nSerialNo=4711\r\nDate=11.12.2012\r\n");
    entries << sprtest::TarFile("spr/readme.txt", "no part");
    entries << others;
    return sprtest::MakePackage(sprtest::MakeTar(entries), sprtest::Wrap::Gzip, kKey, kIV);
}

}  // namespace tavoservice::test
