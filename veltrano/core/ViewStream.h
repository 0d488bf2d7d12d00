#pragma once
// The text stream a view renderer writes into: decimal integers, floats in
// the general format with 6 significant digits and "." as decimal point,
// whatever locale the host process has set.

#include <locale>
#include <sstream>

class ViewStream : public std::ostringstream {
public:
    ViewStream() { imbue(std::locale::classic()); }
};
