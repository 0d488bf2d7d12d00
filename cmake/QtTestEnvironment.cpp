// Linked into every Qt Test program (and the other test programs that set
// their own private temporary folder where they need one): Qt's own
// settings go into a folder of the program's own, removed at its end.
#include "TestFolder.h"

namespace {

tavo_test_environment::TestFolder g_testFolder{"tavo-qtest"};

}  // namespace
