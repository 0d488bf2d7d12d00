#pragma once
// A count kept in memory shared with the child processes this program
// forks, so that what a child counts is seen here: the tests that play a
// file system or another program through their own open() count the opens
// of a child process the code under test starts too.

#include <atomic>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace tavo::test {

inline std::atomic<int>& SharedCounter()
{
    static std::atomic<int>* const counter = [] {
        void* memory =
            ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            std::abort();
        return new (memory) std::atomic<int>(0);
    }();
    return *counter;
}

}  // namespace tavo::test
