#pragma once
// Numbered user texts in the current language. Each program's language
// table implements it; the shared code (device link, spr) asks it for the
// texts of its messages, so it never depends on a program's own table.

#include <QString>

namespace tavo {

class TextSource {
public:
    virtual ~TextSource() = default;
    virtual QString Text(int number) const = 0;
};

}  // namespace tavo
