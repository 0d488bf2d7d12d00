#pragma once
// The error the chart raises where the Windows chart raised one: a range the
// axis refuses, a picture or print that cannot be written, a stream that
// cannot be read. Callers catch it where the programs show their message.

#include <stdexcept>
#include <string>

#include <QString>

namespace tavo {

class ChartError : public std::runtime_error {
public:
    explicit ChartError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

}  // namespace tavo
