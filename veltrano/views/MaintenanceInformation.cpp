#include "views/MaintenanceInformation.h"

#include "core/ControlHeaderDescriptions.h"
#include "core/FieldLoader.h"
#include "core/ViewStream.h"
#include "core/ViewText.h"

#include <ctime>
#include <limits>
#include <optional>

using veltrano::FieldLoader;
using veltrano::kLineEnd;
using veltrano::LookUp;

TMaintenance MaintenanceInformation::strMaintenance = {};

namespace {

constexpr int64_t kSecondsPerMonth = 30 * 86400;
constexpr uint8_t kDefaultIntervalMonths = 12;

// The local date ("%Y-%m-%d", host's time zone) of a time the unit keeps as
// a signed 32-bit number of seconds; nothing for a negative time, one beyond
// 32 bits or one the C library cannot convert.
std::optional<std::string> localDate(int64_t seconds)
{
    if (seconds < 0 || seconds > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return std::nullopt;
    char buffer[20];
    if (std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local) == 0)
        return std::nullopt;
    return std::string(buffer);
}

} // namespace

void MaintenanceInformation::vInitialize()
{
    TMaintenance &m = strMaintenance;
    m = {};
    FieldLoader::vLoad({
        {10004, LookUp::U8, m.u8IntervalMonths},
        {10005, LookUp::U8, m.au8Reserved10005},
        {10008, LookUp::U8, m.u8LastType},
        {10009, LookUp::U8, m.u8Reserved10009},
        {10010, LookUp::U32, m.u32LastDate},
        {10014, LookUp::U32, m.u32Reserved10014},
        {10018, LookUp::U8, m.au8Reserved10018},
        {10038, LookUp::U16, m.au16Reserved10038},
    });
}

std::string MaintenanceInformation::sGetValue()
{
    const TMaintenance &m = strMaintenance;
    if (m.u32LastDate == 0)
        return "Maintenance Reminder ist nicht aktiv";

    // The time is stored unsigned but counts as a signed 32-bit number; so
    // does the next date, a month being 30 days.
    const int64_t last = static_cast<int32_t>(m.u32LastDate);
    const uint8_t months = m.u8IntervalMonths != 0 ? m.u8IntervalMonths : kDefaultIntervalMonths;
    const std::optional<std::string> lastDate = localDate(last);
    const std::optional<std::string> nextDate = localDate(last + months * kSecondsPerMonth);
    if (!lastDate || !nextDate)
        return "error";

    ViewStream out;
    out << "Letztes Wartungsdatum" << kLineEnd;
    out << "    " << *lastDate << kLineEnd;
    out << "Letzter Wartungstyp" << kLineEnd;
    out << "    " << ControlHeaderDescriptions::sConvertToName(29, 0, m.u8LastType) << kLineEnd;
    out << "Wartungsinterval" << kLineEnd;
    if (m.u8IntervalMonths == 0)
        out << "    " << unsigned{kDefaultIntervalMonths} << " Monate (default)" << kLineEnd;
    else
        out << "    " << unsigned{m.u8IntervalMonths} << " Monate" << kLineEnd;
    out << "Nächstes Wartungsdatum" << kLineEnd;
    out << "    " << *nextDate << kLineEnd;
    return out.str();
}
