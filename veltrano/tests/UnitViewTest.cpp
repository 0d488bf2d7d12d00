/*
 * Joins the texts into one string, each followed by CR LF; no texts give an empty string.
 */
#include "UnitViewTest.h"

namespace veltrano_test {

std::string lines(std::initializer_list<std::string> texts)
{
    std::string result;
    for (const std::string &text : texts)
        result += text + "\r\n";
    return result;
}

} // namespace veltrano_test
