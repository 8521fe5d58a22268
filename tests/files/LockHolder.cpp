/*
 * Starts other programs that hold a lock on a file, and runs shell commands for their exit code.
 * The constructor forks the program with pipes as its input and output and waits for its first
 * line, where "ready" means the lock is held. The destructor closes the input, which ends the
 * program, and waits for it, so the lock is gone afterwards. Both argument builders follow this
 * order: lock, report, then read until the input ends.
 */
#include "files/LockHolder.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

namespace vardel::test {

LockHolder::LockHolder(const std::vector<std::string>& argv) {
    int toChild[2];
    int fromChild[2];
    // O_CLOEXEC keeps the program from inheriting the write end of its own input, which would then
    // never end and leave the destructor waiting. The copies dup2 makes do not carry the flag, so
    // 0 and 1 stay open.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) {
        m_why = "pipe failed";
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    m_input = toChild[1];
    // A program that cannot be run exits with 127 and closes the pipe, so reading stops with an
    // empty line instead of waiting.
    std::string line;
    char c;
    while (::read(fromChild[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(fromChild[0]);
    m_started = line == "ready";
    if (!m_started)
        m_why = argv[0] + " did not report a held lock (said \"" + line + "\")";
}

LockHolder::~LockHolder() {
    if (m_input >= 0)
        ::close(m_input);
    if (m_pid > 0) {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}

std::vector<std::string> FlockCommandHolder(const std::string& path, LockKind kind) {
    const bool shared = kind == LockKind::Shared;
    return {"flock", shared ? "--shared" : "--exclusive", path, "sh",
            "-c",    "echo ready; cat >/dev/null"};
}

std::vector<std::string> PythonLockfHolder(const std::string& path, LockKind kind) {
    const bool shared = kind == LockKind::Shared;
    const std::string script =
        std::string("import fcntl, sys\n"
                    "f = open(sys.argv[1], 'rb' if sys.argv[2] == 'sh' else 'r+b')\n"
                    "fcntl.lockf(f, fcntl.LOCK_SH if sys.argv[2] == 'sh' else fcntl.LOCK_EX)\n"
                    "print('ready', flush=True)\n"
                    "sys.stdin.read()\n");
    return {"python3", "-c", script, path, shared ? "sh" : "ex"};
}

// Gives -1 when no shell could be started or it was ended by a signal, which no real exit code (0
// to 255) can be mistaken for.
int RunCommand(const std::string& commandLine) {
    const int status = std::system(commandLine.c_str());
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace vardel::test
