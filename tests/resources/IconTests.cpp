// The application icon: the group's nine images, their pixels, and LoadIconA's shared handle.
#include "resources/AppResources.h"
#include "winapi/IconDecoder.h"
#include "winapi/IconHandle.h"
#include "winapi/ModuleRegistry.h"
#include "winapi/WinUser.h"

#include "resource.h"

#include <gtest/gtest.h>

using namespace vardel::resources;

namespace {

struct Format {
    int size;
    int bits;
};
// The group's order: 48, 32, 16 pixels at 4 bits, then at 8 bits, then at 24 bits.
constexpr Format kFormats[] = {{48, 4}, {32, 4},  {16, 4},  {48, 8}, {32, 8},
                               {16, 8}, {48, 24}, {32, 24}, {16, 24}};

unsigned Alpha(std::uint32_t argb) {
    return argb >> 24;
}
unsigned Red(std::uint32_t argb) {
    return (argb >> 16) & 0xFF;
}
unsigned Green(std::uint32_t argb) {
    return (argb >> 8) & 0xFF;
}
unsigned Blue(std::uint32_t argb) {
    return argb & 0xFF;
}

// The pixel at a point of the 48-pixel drawing, scaled to the image.
std::uint32_t At(const IconImage& image, int x48, int y48) {
    return image.Pixel(x48 * image.width / 48, y48 * image.height / 48);
}

void ExpectPicture(const IconImage& image) {
    int opaque = 0;
    for (auto p : image.argb) {
        EXPECT_TRUE(Alpha(p) == 0 || Alpha(p) == 255); // a 1-bit mask
        opaque += Alpha(p) == 255;
    }
    // The blocks cover a good part of the square, and the corners show through.
    EXPECT_GT(opaque, image.width * image.height / 3);
    EXPECT_LT(opaque, image.width * image.height);
    EXPECT_EQ(image.Pixel(0, 0), 0u);
    EXPECT_EQ(image.Pixel(image.width - 1, image.height - 1), 0u);
    EXPECT_EQ(image.Pixel(image.width - 1, 0), 0u);

    // An orange block on top, a green one bottom left, a blue one bottom right.
    const auto orange = At(image, 14, 20);
    EXPECT_EQ(Alpha(orange), 255u);
    EXPECT_GT(Red(orange), 200u);
    EXPECT_GT(Green(orange), 100u);
    EXPECT_LT(Green(orange), 180u);
    EXPECT_LT(Blue(orange), 80u);
    const auto green = At(image, 5, 38);
    EXPECT_EQ(Alpha(green), 255u);
    EXPECT_GT(Green(green), Red(green) + 60);
    EXPECT_GT(Green(green), Blue(green) + 60);
    const auto blue = At(image, 24, 42);
    EXPECT_EQ(Alpha(blue), 255u);
    EXPECT_GT(Blue(blue), Red(blue) + 60);
    EXPECT_GT(Blue(blue), Green(blue) + 40);
}

} // namespace

TEST(Icons, GroupHoldsNineImagesInOrder) {
    const auto group = ParseIconGroup(vardel::test::AppResource(kTypeGroupIcon, IDR_MAINFRAME));
    ASSERT_TRUE(group) << group.error();
    ASSERT_EQ(group->size(), std::size(kFormats));
    for (std::size_t i = 0; i < group->size(); ++i) {
        SCOPED_TRACE("image " + std::to_string(i + 1));
        const IconGroupEntry& e = (*group)[i];
        EXPECT_EQ(e.width, kFormats[i].size);
        EXPECT_EQ(e.height, kFormats[i].size);
        EXPECT_EQ(e.bitCount, kFormats[i].bits);
        EXPECT_EQ(e.planes, 1);
        EXPECT_EQ(e.colorCount, kFormats[i].bits == 4 ? 16 : 0);

        const auto data = vardel::test::AppResource(kTypeIcon, e.id);
        EXPECT_EQ(data.size(), e.bytesInRes);
        // An uncompressed DIB (BITMAPINFOHEADER), not a PNG.
        ASSERT_GE(data.size(), 40u);
        EXPECT_EQ(std::to_integer<int>(data[0]), 40);
        const auto image = DecodeIconImage(data);
        ASSERT_TRUE(image) << image.error();
        EXPECT_EQ(image->width, kFormats[i].size);
        EXPECT_EQ(image->height, kFormats[i].size);
        EXPECT_EQ(image->bitsPerPixel, kFormats[i].bits);
        ExpectPicture(*image);
    }
}

TEST(Icons, EveryDepthHasTheSameSilhouette) {
    HICON icon = LoadIconA(vardel::modules::ExecutableModule(), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->images.size(), 9u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& a = icon->images[i];
        for (std::size_t other : {i + 3, i + 6}) {
            const auto& b = icon->images[other];
            ASSERT_EQ(a.argb.size(), b.argb.size());
            for (std::size_t p = 0; p < a.argb.size(); ++p)
                ASSERT_EQ(Alpha(a.argb[p]), Alpha(b.argb[p]))
                    << "image " << other << " pixel " << p;
        }
    }
}

TEST(Icons, LoadIconSharesOneHandle) {
    const HINSTANCE app = vardel::modules::ExecutableModule();
    HICON icon = LoadIconA(app, MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(app, MAKEINTRESOURCEA(IDR_MAINFRAME)), icon);
    EXPECT_EQ(LoadIconA(app, "#128"), icon);
    EXPECT_FALSE(icon->IsStock());
    ASSERT_EQ(icon->images.size(), 9u);
    for (std::size_t i = 0; i < icon->images.size(); ++i) {
        EXPECT_EQ(icon->images[i].width, kFormats[i].size);
        EXPECT_EQ(icon->images[i].bitsPerPixel, kFormats[i].bits);
    }
    // The drawing side's choice: the smallest image of at least the size, deepest colour.
    ASSERT_NE(icon->ImageFor(32), nullptr);
    EXPECT_EQ(icon->ImageFor(32)->width, 32);
    EXPECT_EQ(icon->ImageFor(32)->bitsPerPixel, 24);
    EXPECT_EQ(icon->ImageFor(20)->width, 32);
    EXPECT_EQ(icon->ImageFor(16)->width, 16);
    EXPECT_EQ(icon->ImageFor(64)->width, 48);
}

TEST(Icons, StockIconsAndMissingIcons) {
    HICON application = LoadIconA(nullptr, IDI_APPLICATION);
    ASSERT_NE(application, nullptr);
    EXPECT_TRUE(application->IsStock());
    EXPECT_EQ(application->stockId, 32512);
    EXPECT_TRUE(application->images.empty());
    EXPECT_EQ(application->ImageFor(32), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), application);
    HICON warning = LoadIconA(nullptr, IDI_WARNING);
    ASSERT_NE(warning, nullptr);
    EXPECT_NE(warning, application);
    EXPECT_EQ(warning->stockId, 32515);

    // Without an instance only the stock icons exist; the program's icon needs its module.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME)), nullptr);
    EXPECT_EQ(LoadIconA(vardel::modules::ExecutableModule(), MAKEINTRESOURCEA(999)), nullptr);
}
