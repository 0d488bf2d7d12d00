#pragma once
// Default colour and axis of the signals a unit knows, for series whose
// colour and axis come from no series definition (signal files).

#include <QList>
#include <QString>

#include <map>

namespace tavoservice {

struct SignalColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const SignalColour&) const = default;
};

class CSignalDefaults {
public:
    static constexpr int kLeftAxis = 1;
    static constexpr int kRightAxis = 2;

    // Fills the colour and axis tables (24 ids); never fails.
    void InitSignalDefaults();

    // Look-ups by the id as text; an unknown or unreadable id gives black
    // and the right axis.
    SignalColour SeriesColourOf(const QString& idText) const;
    int SeriesAxisOf(const QString& idText) const;

    // The default signal list: the ids of the tables in ascending order.
    QList<int> DefaultSignals() const;

private:
    std::map<int, SignalColour> m_colours;
    std::map<int, int> m_axes;
};

}  // namespace tavoservice
