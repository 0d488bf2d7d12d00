#pragma once
// Column layout of view texts. Widths count bytes, so a German umlaut in
// UTF-8 takes two columns.

#include <cstdint>
#include <string>

class Helper {
public:
    // The words of text joined by blanks, a new line ("\r\n" and indent)
    // started whenever the next word would pass width columns.
    static std::string wrap(const std::string &text, const std::string &indent, uint32_t width);
    // text centred in width columns, an odd blank going to the right.
    static std::string center(const std::string &text, int32_t width);
    static std::string left(const std::string &text, int32_t width);
    static std::string right(const std::string &text, int32_t width);
};
