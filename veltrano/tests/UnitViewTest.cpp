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
