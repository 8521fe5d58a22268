// The segmented array against a plain vector: random appends, shrinks, regrowth, clears and
// moves, across many segment boundaries; and the promise that grows without moving elements.
#include "toolpath/path/SegmentedArray.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vardel::toolpath {
namespace {

TEST(SegmentedArray, AgreesWithAPlainVector) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    SegmentedArray<std::uint32_t> array;
    std::vector<std::uint32_t> model;
    for (int step = 0; step < 200000; ++step) {
        const int what = static_cast<int>(rng() % 1000);
        if (what < 2) {
            const std::size_t n = rng() % (model.size() + 2000);
            array.resize(n);
            model.resize(n);
        } else if (what < 3) {
            array.shrink_to_fit();
        } else if (what < 4) {
            array.clear();
            model.clear();
        } else if (what < 5) {
            SegmentedArray<std::uint32_t> moved(std::move(array));
            array = std::move(moved);
        } else {
            array.push_back(static_cast<std::uint32_t>(rng()));
            model.push_back(array.back());
        }
        ASSERT_EQ(array.Violation(), "") << "step " << step;
        ASSERT_EQ(array.size(), model.size()) << "step " << step;
        ASSERT_GE(array.capacity(), array.size());
    }
    ASSERT_TRUE(std::equal(array.begin(), array.end(), model.begin(), model.end()));
    for (std::size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(array[i], model[i]) << i;
}

TEST(SegmentedArray, GrowingNeverMovesAnElement) {
    SegmentedArray<double> array;
    array.push_back(1.5);
    const double* first = &array[0];
    std::vector<const double*> segmentStarts;
    for (std::size_t i = 1; i < 100000; ++i) {
        array.push_back(static_cast<double>(i));
        if (i == 1023 || i == 1024 || i == 3072)
            segmentStarts.push_back(&array[i]);
    }
    EXPECT_EQ(&array[0], first);
    EXPECT_EQ(&array[1023], segmentStarts[0]);
    EXPECT_EQ(&array[1024], segmentStarts[1]);
    EXPECT_EQ(&array[3072], segmentStarts[2]);
    EXPECT_EQ(array[99999], 99999.0);
    // Shrinking keeps the segments, so a re-run refills the same memory.
    array.resize(10);
    array.resize(5000);
    EXPECT_EQ(&array[1024], segmentStarts[1]);
    EXPECT_EQ(array[4999], 0.0) << "regrown elements are value-initialised";
}

} // namespace
} // namespace vardel::toolpath
