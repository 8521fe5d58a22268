// The component's check: a failed one names the condition, file and line, and what it says.
#include "check/Verify.h"

#include <gtest/gtest.h>

namespace {

TEST(VerifyTest, FailedCheckNamesConditionFileAndLineThenAborts) {
    const int lines = 3;
    EXPECT_DEATH(VARDEL_VERIFY(lines == 4), "VerifyTest\\.cpp:[0-9]+: check failed: lines == 4\n");
    EXPECT_DEATH(VARDEL_VERIFY_MSG(lines < 0, "line count %d negative", lines),
                 "VerifyTest\\.cpp:[0-9]+: check failed: lines < 0: line count 3 negative\n");
}

TEST(VerifyTest, HoldingCheckEvaluatesItsConditionOnce) {
    int evaluated = 0;
    VARDEL_VERIFY(++evaluated == 1);
    VARDEL_VERIFY_MSG(++evaluated == 2, "%d", evaluated);
    EXPECT_EQ(evaluated, 2);
}

} // namespace
