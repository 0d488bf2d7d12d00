// Linked into every GoogleTest program: the variables the tests read, set
// before main() (ctest's discovered tests cannot carry more than one), and
// a private temporary folder of the program's own.
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("TAVO_SOURCE_DIR", TAVO_TEST_SOURCE_DIR, 0);
        setenv("TAVO_BUILD_DIR", TAVO_TEST_BUILD_DIR, 0);
        // The programs and windows a test starts keep their settings and
        // copies in a folder of this test program's own, never in the
        // user's (${TMPDIR}/tavo-<uid>), which a test would write over.
        // Removed at the end; a test that needs another sets its own.
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavo-test-XXXXXX";
        if (::mkdtemp(folder.data())) {
            m_folder = folder;
            m_owner = ::getpid();
            setenv("TAVO_TEMP", m_folder.c_str(), 1);
        }
    }
    ~TestEnvironment()
    {
        // Only by the test program itself, not by a child it forked.
        if (!m_folder.empty() && ::getpid() == m_owner)
            ::nftw(m_folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    std::string m_folder;
    pid_t m_owner = 0;
};

TestEnvironment g_testEnvironment;

}  // namespace
