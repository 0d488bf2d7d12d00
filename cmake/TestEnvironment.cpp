// Linked into every GoogleTest program: the variables the tests read, set
// before main() (ctest's discovered tests cannot carry more than one).
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("TAVO_SOURCE_DIR", TAVO_TEST_SOURCE_DIR, 0);
        setenv("TAVO_BUILD_DIR", TAVO_TEST_BUILD_DIR, 0);
    }
} const g_testEnvironment;

}  // namespace
