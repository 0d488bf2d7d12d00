#pragma once
// What every test program sets up before main(): a folder of its own in
// the temporary folder, removed at its end, and Qt's own settings (the file
// dialog's history and last folder, shared by every Qt program of the
// user) kept there rather than in the user's home.
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace tavo_test_environment {

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    ::remove(path);
    return 0;
}

class TestFolder {
public:
    explicit TestFolder(const char* prefix)
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
        if (!::mkdtemp(folder.data()))
            return;
        m_folder = folder;
        m_owner = ::getpid();
        // Made by Qt where it writes; the tests that need other settings
        // set their own and put this back.
        setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    }
    ~TestFolder()
    {
        // Only by the test program itself, not by a child it forked.
        if (!m_folder.empty() && ::getpid() == m_owner)
            ::nftw(m_folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // Empty where none could be made.
    const std::string& Path() const { return m_folder; }

private:
    std::string m_folder;
    pid_t m_owner = 0;
};

}  // namespace tavo_test_environment
