// Another process that holds a file locked until the test lets it go: the `flock` command or
// python's fcntl module. It reports "ready" once the lock is held.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vardel::test {

class LockHolder {
public:
    // Runs argv, waits until it prints a line "ready"; started() is false when it could not be
    // run or ended before (why() then says what happened).
    explicit LockHolder(const std::vector<std::string>& argv);
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder(); // closes its input, which ends it, and waits for it

    bool started() const { return m_started; }
    const std::string& why() const { return m_why; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_started = false;
    std::string m_why;
};

enum class LockKind { Exclusive, Shared };

// Argument lists for the holders the tests use: flock(2) and fcntl record locks.
std::vector<std::string> FlockCommandHolder(const std::string& path,
                                            LockKind kind = LockKind::Exclusive);
std::vector<std::string> PythonLockfHolder(const std::string& path,
                                           LockKind kind = LockKind::Exclusive);

// Runs a shell command line and returns its exit status (or -1).
int RunCommand(const std::string& commandLine);

} // namespace vardel::test
