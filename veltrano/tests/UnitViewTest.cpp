#include "UnitViewTest.h"

#include "core/Veltrano.h"

namespace veltrano_test {

std::string lines(std::initializer_list<std::string> texts)
{
    std::string result;
    for (const std::string &text : texts)
        result += text + "\r\n";
    return result;
}

bool isValidUtf8(const std::string &text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        uint32_t codePoint = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2;
            codePoint = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            codePoint = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            codePoint = byte & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

void UnitViewTest::TearDown()
{
    Veltrano::vReset();
}

void UnitViewTest::load(const MachineValues &values)
{
    load(rowsOf(values));
}

void UnitViewTest::load(const MachineRows &rows)
{
    MachineRows withRow = rows;
    // A database needs one row to load at all; address 0 is read by no view.
    if (withRow.empty())
        withRow.push_back({"0", "0"});
    writeMachineDatabase(path(), withRow);
    Veltrano::vInit(path());
    ASSERT_TRUE(Veltrano::bIsInitialized());
}

std::string UnitViewTest::caption(int32_t index)
{
    return Veltrano::sGetValue(index);
}

std::string UnitViewTest::render(int32_t index, const MachineValues &values)
{
    load(values);
    return caption(index);
}

} // namespace veltrano_test
