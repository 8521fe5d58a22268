// Measures and draws text decoded from the input on a window's device context: narrow (UTF-8)
// and wide (UTF-16) text of any units and lengths, in fonts of any face, height and weight, with
// clip rectangles, opaque and clipped boxes and per-character advances from the input. The
// measuring calls agree with themselves (the advances add up to the extent, the characters that
// fit are those whose extent fits, the extent's height is the font's), nothing reads or writes
// past the buffers handed over, and a font deleted while selected leaves nothing dangling.
#include "FuzzSupport.h"

#include "winapi/WinGdi.h"
#include "winapi/WinUser.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The input, with the coordinates and texts drawing takes.
class Input : public vardel::fuzz::InputReader {
public:
    using InputReader::InputReader;
    std::int32_t I32() {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(U16()) << 16 | U16());
    }
    // A coordinate: mostly near the window, now and then anywhere an int reaches.
    int Coordinate() {
        switch (Byte() % 8) {
        case 0:
            return I32();
        case 1:
            return INT_MAX - Byte();
        case 2:
            return INT_MIN + Byte();
        default:
            return static_cast<int>(Byte()) * 2 - 100;
        }
    }
    // Up to `max` bytes of the input.
    std::string Bytes(std::size_t max) { return Take(U16() % (max + 1)); }
};

constexpr std::size_t kMaxText = 600;

// The window the text is drawn on; it lives as long as the process.
HWND Window() {
    static const HWND window = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "VardelTextFaceFuzz";
        RegisterClassA(&wc);
        return CreateWindowExA(0, "VardelTextFaceFuzz", "fuzz", WS_OVERLAPPEDWINDOW, 0, 0, 320, 120,
                               nullptr, nullptr, nullptr, nullptr);
    }();
    return window;
}

using FontKey = std::tuple<int, int, std::uint8_t, std::string>;

// Fonts made from the input, kept between inputs: making one costs more than the calls. Never
// destroyed: at exit the desktop's font services are gone before a font could be deleted.
std::map<FontKey, HFONT>& Fonts() {
    static auto* fonts = new std::map<FontKey, HFONT>;
    return *fonts;
}

// Empties the cache when it has grown.
void TrimFonts() {
    if (Fonts().size() < 32)
        return;
    for (auto& [key, font] : Fonts())
        VARDEL_VERIFY(DeleteObject(font));
    Fonts().clear();
}

HFONT FontFor(Input& in) {
    static const char* const kFaces[] = {
        "Fixedsys", "MS Shell Dlg", "Courier New", "WenQuanYi Micro Hei", "DejaVu Sans",
        "",         "no such face"};
    const std::uint8_t pick = in.Byte();
    if (pick % 4 == 0)
        return nullptr; // the DC's own font
    int height = static_cast<std::int16_t>(in.U16()) % 200;
    if (pick % 16 == 1)
        height = in.I32(); // any height a program may ask for
    const int weight = (in.Byte() % 10) * 100;
    const std::uint8_t flags = in.Byte();
    const std::string face = pick % 8 == 7 ? in.Bytes(40) : kFaces[(pick / 8) % 7];
    const FontKey key{height, weight, flags & 7, face};
    auto& fonts = Fonts();
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        HFONT font = CreateFontA(height, 0, 0, 0, weight, flags & 1, flags & 2, flags & 4,
                                 DEFAULT_CHARSET, 0, 0, 0, 0, face.c_str());
        VARDEL_VERIFY(font != nullptr);
        it = fonts.emplace(key, font).first;
    }
    return it->second;
}

// UTF-16 units from the input, lone and paired surrogates included, and values a wchar_t holds
// beyond 16 bits now and then.
std::vector<WCHAR> WideText(Input& in) {
    const std::string bytes = in.Bytes(2 * kMaxText);
    std::vector<WCHAR> text(bytes.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto unit = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[2 * i]) << 8 |
                                               static_cast<unsigned char>(bytes[2 * i + 1]));
        if (unit == 0xFFFF)
            unit = 0x12345678;
        text[i] = static_cast<WCHAR>(unit);
    }
    return text;
}

std::vector<INT> Advances(Input& in, std::size_t count) {
    std::vector<INT> dx(count);
    const std::uint8_t kind = in.Byte();
    for (INT& d : dx)
        d = kind % 4 == 0 ? in.I32() : static_cast<INT>(in.Byte() % 40) - 4;
    return dx;
}

// The extent calls: advances that add up, a fit that is a prefix of whole characters.
template <class Unit, class Measure>
void CheckMeasure(HDC dc, const Unit* text, std::size_t length, Input& in, Measure measure) {
    const std::uint8_t how = in.Byte();
    int count = static_cast<int>(in.U16() % (length + 1));
    if (how % 16 == 0)
        count = -1 - in.Byte();
    const int maxExtent = how % 8 == 1 ? in.I32() : static_cast<int>(in.U16() % 2000);
    std::vector<INT> dx(length + 1, -7);
    int fit = -7;
    SIZE size{-7, -7};
    const bool wantFit = how & 16, wantDx = how & 32, wantSize = how & 64;
    const BOOL ok = measure(dc, text, count, maxExtent, wantFit ? &fit : nullptr,
                            wantDx ? dx.data() : nullptr, wantSize ? &size : nullptr);
    if (count < 0) {
        VARDEL_VERIFY(!ok);
        return;
    }
    VARDEL_VERIFY(ok);
    if (wantFit)
        VARDEL_VERIFY(fit >= 0 && fit <= count);
    if (wantDx) {
        for (int i = 1; i < count; ++i)
            VARDEL_VERIFY(dx[i] >= dx[i - 1]);
        VARDEL_VERIFY(count == 0 || dx[0] >= 0);
        VARDEL_VERIFY(dx[static_cast<std::size_t>(count)] == -7); // nothing written past count
        if (wantSize)
            VARDEL_VERIFY(size.cx == (count > 0 ? dx[static_cast<std::size_t>(count - 1)] : 0));
        if (wantFit) {
            // The characters that fit are those whose extent fits.
            if (fit > 0)
                VARDEL_VERIFY(dx[static_cast<std::size_t>(fit - 1)] <= maxExtent);
            if (fit < count)
                VARDEL_VERIFY(dx[static_cast<std::size_t>(fit)] > maxExtent);
        }
    }
    if (wantSize) {
        TEXTMETRICA tm;
        VARDEL_VERIFY(GetTextMetricsA(dc, &tm));
        VARDEL_VERIFY(size.cy == tm.tmHeight && size.cx >= 0);
    }
}

RECT RandomRect(Input& in) {
    RECT r;
    r.left = in.Coordinate();
    r.top = in.Coordinate();
    r.right = in.Coordinate();
    r.bottom = in.Coordinate();
    return r;
}

void OneCall(HDC dc, Input& in) {
    switch (in.Byte() % 11) {
    case 10: { // a font deleted, maybe while the DC has it selected
        auto& fonts = Fonts();
        if (fonts.empty())
            return;
        auto it = std::next(fonts.begin(), static_cast<long>(in.Byte() % fonts.size()));
        VARDEL_VERIFY(DeleteObject(it->second));
        fonts.erase(it);
        return;
    }
    case 0:
        SelectObject(dc, FontFor(in));
        return;
    case 1: {
        const RECT r = RandomRect(in);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        return;
    }
    case 2:
        if (in.Byte() % 2)
            SelectClipRgn(dc, nullptr);
        else
            RestoreDC(dc, -1);
        return;
    case 3:
        SaveDC(dc);
        SetBkMode(dc, in.Byte() % 2 ? OPAQUE : TRANSPARENT);
        return;
    case 4: {
        const std::string text = in.Bytes(kMaxText);
        CheckMeasure(dc, text.data(), text.size(), in, GetTextExtentExPointA);
        return;
    }
    case 5: {
        const std::vector<WCHAR> text = WideText(in);
        CheckMeasure(dc, text.data(), text.size(), in, GetTextExtentExPointW);
        return;
    }
    case 6:
    case 7: {
        const bool wide = in.Byte() % 2;
        const std::string narrow = wide ? std::string() : in.Bytes(kMaxText);
        const std::vector<WCHAR> wideText = wide ? WideText(in) : std::vector<WCHAR>();
        const std::size_t length = wide ? wideText.size() : narrow.size();
        const UINT count = static_cast<UINT>(in.U16() % (length + 1));
        const UINT options = in.Byte() & (ETO_OPAQUE | ETO_CLIPPED);
        const bool withRect = in.Byte() % 2;
        const RECT rect = RandomRect(in);
        const bool withDx = in.Byte() % 3 == 0;
        const std::vector<INT> dx = Advances(in, count);
        const int x = in.Coordinate(), y = in.Coordinate();
        const BOOL ok = wide ? ExtTextOutW(dc, x, y, options, withRect ? &rect : nullptr,
                                           wideText.data(), count, withDx ? dx.data() : nullptr)
                             : ExtTextOutA(dc, x, y, options, withRect ? &rect : nullptr,
                                           narrow.data(), count, withDx ? dx.data() : nullptr);
        VARDEL_VERIFY(ok);
        return;
    }
    case 8: {
        const std::string text = in.Bytes(kMaxText);
        VARDEL_VERIFY(TextOutA(dc, in.Coordinate(), in.Coordinate(), text.data(),
                               static_cast<int>(text.size())));
        return;
    }
    default: {
        const std::vector<WCHAR> text = WideText(in);
        VARDEL_VERIFY(TextOutW(dc, in.Coordinate(), in.Coordinate(), text.data(),
                               static_cast<int>(text.size())));
        return;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HWND window = Window();
    VARDEL_VERIFY(window != nullptr);
    TrimFonts();
    HDC dc = GetDC(window);
    VARDEL_VERIFY(dc != nullptr);
    Input in(data, size);
    for (int i = 0; i < 32 && !in.Empty(); ++i)
        OneCall(dc, in);
    ReleaseDC(window, dc);
    return 0;
}
