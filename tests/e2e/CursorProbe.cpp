// Watches the X server's pointer image, as the user sees it, for a given time and prints a line
// each time it changes: the wall-clock time in nanoseconds and a hash of the image's pixels.
// Usage: vardel_cursor_probe <seconds>   (on $DISPLAY)
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <unistd.h>

namespace {

std::uint64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(t.tv_nsec);
}

std::uint64_t HashOf(const XFixesCursorImage* image) {
    std::uint64_t h = 1469598103934665603u;
    const std::size_t n = static_cast<std::size_t>(image->width) * image->height;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<std::uint64_t>(image->pixels[i])) * 1099511628211u;
    return h;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0;
    if (!display || !XFixesQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "no display with the XFIXES extension\n");
        return 2;
    }
    const std::uint64_t end = NowNs() + static_cast<std::uint64_t>(seconds * 1e9);
    std::uint64_t last = 0;
    while (NowNs() < end) {
        if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
            const std::uint64_t h = HashOf(image);
            if (h != last) {
                std::printf("%llu %016llx\n", static_cast<unsigned long long>(NowNs()),
                            static_cast<unsigned long long>(h));
                std::fflush(stdout);
                last = h;
            }
            XFree(image);
        }
        usleep(2000);
    }
    XCloseDisplay(display);
    return 0;
}
