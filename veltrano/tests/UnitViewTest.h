#pragma once
// The view fixture with what the unit and I/O view tests add: the caption of
// the last load, the database's path and the lines the expected texts are
// written with.

#include "ViewTest.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace veltrano_test {

// The lines, each ended by "\r\n".
std::string lines(std::initializer_list<std::string> texts);

class UnitViewTest : public ViewTest {
protected:
    // The view text of a caption, as the dispatcher answers it.
    static std::string caption(int32_t index) { return Veltrano::sGetValue(index); }

    std::string path() const { return dir.filePath("machine.db").toStdString(); }
};

} // namespace veltrano_test
