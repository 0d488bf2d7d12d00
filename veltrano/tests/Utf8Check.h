#pragma once

#include <string>

namespace veltrano_test {

// Whether text is well-formed UTF-8 (no cut or overlong sequence, no
// surrogate).
bool isValidUtf8(const std::string &text);

} // namespace veltrano_test
