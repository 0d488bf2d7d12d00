#pragma once
// The unit's two logs of status records (the "gxinfo" part of folder gx):
// short G records and long X records, laid out as two grids with one record
// per column.
//
// The part, all numbers little-endian:
//   0  LG     G length word        6  LX        X length word
//   2  GFmt   G format word        8  XVariant  1, 2 or 3
//   4  NG     G record count      10  NX        X record count
//  12  NG records of (LG - 4) / 2 bytes, then NX records of (LX - 4) / 2 bytes
//
// Each record is read into a zero-filled slot (G 16 bytes, X 96 bytes); the
// bytes of a record longer than its slot are skipped, so the records after
// it stay in step. Cells are decoded when asked for, so a log of 65535
// records costs its slots, not millions of texts.

#include "tavoservice/servicedata/GridExport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace tavoservice {

class CGxRecords {
public:
    static constexpr int kGSlot = 16;
    static constexpr int kXSlot = 96;
    static constexpr int kGRows = 17;
    static constexpr int kMessageRow = 4;

    struct Header {
        std::uint16_t GLength = 0;
        std::uint16_t GFormat = 0;
        std::uint16_t GCount = 0;
        std::uint16_t XLength = 0;
        std::uint16_t XVariant = 0;
        std::uint16_t XCount = 0;
    };

    // Replaces the records. False, leaving them as they were, when the part
    // ends before its header or before the records its counts announce, or
    // when a length word is below 3 (a negative record length); error then
    // says why.
    bool Read(const QByteArray& part, QString* error = nullptr);

    const Header& header() const { return m_header; }
    int GCount() const { return m_header.GCount; }
    int XCount() const { return m_header.XCount; }

    // The G-Info grid: 17 rows; record c - 1 in column c, the captions in
    // column 0, the record numbers in row 0; 2 columns when there is no record.
    int GRowCount() const { return kGRows; }
    int GColumnCount() const { return columns(GCount()); }
    QString GCell(int row, int column) const;

    // The X-Info grid: 64 rows for variant 1, 62 for 2, 66 for 3, else 60.
    int XRowCount() const;
    int XColumnCount() const { return columns(XCount()); }
    QString XCell(int row, int column) const;

    static QString GCaption(int row);
    static QString XCaption(int row, int variant);

private:
    static int columns(int records) { return records > 0 ? records + 1 : 2; }
    const unsigned char* GSlot(int index) const { return m_g.data() + size_t(index) * kGSlot; }
    const unsigned char* XSlot(int index) const { return m_x.data() + size_t(index) * kXSlot; }
    QString GValue(int row, const unsigned char* slot) const;
    QString XValue(int row, const unsigned char* slot) const;

    Header m_header;
    std::vector<unsigned char> m_g;
    std::vector<unsigned char> m_x;
};

// The two grids as cells, for the views and the text export.
class GxGridCells : public IGridCells {
public:
    enum class Log { G, X };
    GxGridCells(const CGxRecords& records, Log log) : m_records(records), m_log(log) {}
    int RowCount() const override;
    int ColumnCount() const override;
    QString Cell(int row, int column) const override;

private:
    const CGxRecords& m_records;
    Log m_log;
};

}  // namespace tavoservice
