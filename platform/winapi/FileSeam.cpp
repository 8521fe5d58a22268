#include "winapi/FileSeam.h"

#include "winapi/FileApi.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using vardel::files::testing::Call;
constexpr std::size_t kCallKinds = 6;

struct ArmedFailure {
    int countdown = 0; // calls left until the failing one; 0: not armed
    int errorNumber = 0;
};
struct ArmedAction {
    int countdown = 0; // calls left until the one the action precedes; 0: not armed
    std::function<void()> action;
};
std::mutex g_failuresMutex;
std::array<ArmedFailure, kCallKinds> g_failures;
std::array<ArmedAction, kCallKinds> g_actions;
std::atomic<bool> g_anyArmed{false};

// Runs the action armed for this call, if any, then tells whether the call is the one chosen
// to fail; *errorNumber is then its errno. The action runs outside the lock: it may use files.
bool ShouldFail(Call call, int* errorNumber) {
    if (!g_anyArmed.load(std::memory_order_relaxed))
        return false;
    std::function<void()> action;
    bool fail = false;
    {
        std::lock_guard lock(g_failuresMutex);
        ArmedAction& a = g_actions[static_cast<std::size_t>(call)];
        if (a.countdown != 0 && --a.countdown == 0)
            action = std::move(a.action);
        ArmedFailure& f = g_failures[static_cast<std::size_t>(call)];
        if (f.countdown != 0 && --f.countdown == 0) {
            *errorNumber = f.errorNumber;
            fail = true;
        }
    }
    if (action)
        action();
    return fail;
}

// Whether the call is the one chosen to fail; errno is then the error chosen for it.
bool Injected(Call call) {
    int injected = 0;
    if (!ShouldFail(call, &injected))
        return false;
    errno = injected;
    return true;
}

// The system call, made again for as long as a signal interrupts it.
template <class SystemCall> auto Restarted(SystemCall call) {
    decltype(call()) r;
    do
        r = call();
    while (r < 0 && errno == EINTR);
    return r;
}

} // namespace

namespace vardel::files {

namespace testing {

void FailCall(Call call, int occurrence, int errorNumber) {
    std::lock_guard lock(g_failuresMutex);
    g_failures[static_cast<std::size_t>(call)] = {std::max(occurrence, 0), errorNumber};
    g_anyArmed.store(true, std::memory_order_relaxed);
}

void OnCall(Call call, int occurrence, std::function<void()> action) {
    std::lock_guard lock(g_failuresMutex);
    g_actions[static_cast<std::size_t>(call)] = {std::max(occurrence, 0), std::move(action)};
    g_anyArmed.store(true, std::memory_order_relaxed);
}

void ClearFailures() {
    std::lock_guard lock(g_failuresMutex);
    g_failures = {};
    g_actions = {};
    g_anyArmed.store(false, std::memory_order_relaxed);
}

} // namespace testing

namespace detail {

ssize_t SysRead(int fd, void* buffer, std::size_t count) {
    return Injected(Call::Read) ? -1 : Restarted([&] { return ::read(fd, buffer, count); });
}

ssize_t SysWrite(int fd, const void* buffer, std::size_t count) {
    return Injected(Call::Write) ? -1 : Restarted([&] { return ::write(fd, buffer, count); });
}

int SysFsync(int fd) {
    return Injected(Call::Fsync) ? -1 : Restarted([&] { return ::fsync(fd); });
}

int SysClose(int fd) {
    int injected = 0;
    const bool fail = ShouldFail(Call::Close, &injected);
    const int r = ::close(fd);
    if (fail) {
        errno = injected;
        return -1;
    }
    if (r < 0 && errno == EINTR)
        return 0; // on Linux the descriptor is gone; EINTR is not a loss of data
    return r;
}

int SysRename(const char* from, const char* to) {
    return Injected(Call::Rename) ? -1 : ::rename(from, to);
}

off_t SysSeek(int fd, off_t offset, int whence) {
    return Injected(Call::Seek) ? -1 : ::lseek(fd, offset, whence);
}

int OpenNonBlocking(const char* path, int flags, mode_t mode) {
    const int fd =
        Restarted([&] { return ::open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode); });
    if (fd >= 0) {
        const int fl = ::fcntl(fd, F_GETFL);
        if (fl >= 0)
            ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    }
    return fd;
}

void CloseQuietly(int fd) {
    if (fd >= 0)
        ::close(fd);
}

bool CopyBytes(int from, off_t fromOffset, int to, off_t toOffset, off_t length) {
    bool inKernel = true;
    std::vector<char> buffer;
    while (length > 0) {
        const auto piece = static_cast<std::size_t>(std::min<off_t>(length, off_t{1} << 30));
        ssize_t r = -1;
        if (inKernel) {
            r = ::copy_file_range(from, &fromOffset, to, &toOffset, piece, 0);
            if (r < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                          errno == EOPNOTSUPP || errno == EPERM)) {
                inKernel = false; // across file systems, or not offered: copy through memory
                continue;
            }
        } else {
            if (buffer.empty())
                buffer.resize(std::size_t{1} << 20);
            r = ::pread(from, buffer.data(), std::min(piece, buffer.size()), fromOffset);
            if (r > 0) {
                for (ssize_t done = 0; done < r;) {
                    const ssize_t w = ::pwrite(to, buffer.data() + done,
                                               static_cast<std::size_t>(r - done), toOffset + done);
                    if (w < 0 && errno == EINTR)
                        continue;
                    if (w <= 0) {
                        if (w == 0)
                            errno = ENOSPC;
                        return false;
                    }
                    done += w;
                }
                fromOffset += r;
                toOffset += r;
            }
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0) {
            errno = ENOSPC; // the source ended before length
            return false;
        }
        length -= r;
    }
    return true;
}

std::string ParentOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

std::string BaseOf(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace detail

} // namespace vardel::files
