#include "tavoservice/datawindow/SignalDefaults.h"

#include "platform/Formats.h"

#include <QList>

#include <optional>

namespace tavoservice {
namespace {

struct DefaultRow {
    int id;
    int red;
    int green;
    int blue;
    int axis;
};

constexpr DefaultRow kDefaults[] = {
#include "tavoservice/datawindow/SignalDefaults.inc"
};

// The id as a signal file's reader takes it ("$17" is 23), so that a series
// gets the colour and axis of the id it is tagged with.
bool readId(const QString& text, int& id)
{
    const std::optional<int> value = tavo::TryStrToInt(text);
    id = value.value_or(0);
    return value.has_value();
}

}  // namespace

void CSignalDefaults::InitSignalDefaults()
{
    m_colours.clear();
    m_axes.clear();
    for (const DefaultRow& row : kDefaults) {
        m_colours[row.id] = SignalColour{row.red, row.green, row.blue};
        m_axes[row.id] = row.axis;
    }
}

SignalColour CSignalDefaults::SeriesColourOf(const QString& idText) const
{
    int id = 0;
    if (!readId(idText, id))
        return {};
    const auto it = m_colours.find(id);
    return it == m_colours.end() ? SignalColour{} : it->second;
}

int CSignalDefaults::SeriesAxisOf(const QString& idText) const
{
    int id = 0;
    if (!readId(idText, id))
        return kRightAxis;
    const auto it = m_axes.find(id);
    return it == m_axes.end() ? kRightAxis : it->second;
}

QList<int> CSignalDefaults::DefaultSignals() const
{
    QList<int> ids;
    for (const auto& [id, axis] : m_axes)
        ids.append(id);
    return ids;
}

}  // namespace tavoservice
