// Linked into every GoogleTest program: the variables the tests read, set
// before main() (ctest's discovered tests cannot carry more than one), and
// a private temporary folder of the program's own.
#include "TestFolder.h"

#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("TAVO_SOURCE_DIR", TAVO_TEST_SOURCE_DIR, 0);
        setenv("TAVO_BUILD_DIR", TAVO_TEST_BUILD_DIR, 0);
        // The programs and windows a test starts keep their settings and
        // copies in a folder of this test program's own, never in the
        // user's (${TMPDIR}/tavo-<uid>), which a test would write over.
        // A test that needs another sets its own.
        if (!m_folder.Path().empty())
            setenv("TAVO_TEMP", m_folder.Path().c_str(), 1);
    }

    tavo_test_environment::TestFolder m_folder{"tavo-test"};
};

TestEnvironment g_testEnvironment;

}  // namespace
