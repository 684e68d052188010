// The platform layer's three-entry touch stack.
#include "dslibi/dslibi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The arguments of one DSLIBI_RegisterTouches call: the touch, and whether it is forced onto the
// stack.
struct Registration {
    DSLIBI_Touch touch;
    int force;
};

struct TouchStackCase {
    const char* name;
    std::vector<Registration> registrations;
    std::vector<DSLIBI_Touch> expected;   // the stack afterwards, oldest first
};

class TouchStackTest : public ::testing::TestWithParam<TouchStackCase> {};

TEST_P(TouchStackTest, KeepsTheExpectedEntries)
{
    // The stack is global, so every case resets its depth before registering.
    g_touchStackDepth = 0;
    for (const Registration& r : GetParam().registrations)
        DSLIBI_RegisterTouches(1, &r.touch, r.force);
    const std::vector<DSLIBI_Touch>& expected = GetParam().expected;
    ASSERT_EQ(static_cast<int>(expected.size()), g_touchStackDepth);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].x, g_touchStack[i].x) << "entry " << i;
        EXPECT_EQ(expected[i].y, g_touchStack[i].y) << "entry " << i;
        EXPECT_EQ(expected[i].phase, g_touchStack[i].phase) << "entry " << i;
        // Every kept entry should record 1 in g_touchStackTouches, the count each call here
        // passes.
        EXPECT_EQ(1u, g_touchStackTouches[i]) << "entry " << i;
    }
}

const DSLIBI_Touch a{1, 2, DSLIBI_TOUCH_DOWN};
const DSLIBI_Touch b{3, 4, DSLIBI_TOUCH_DOWN};
const DSLIBI_Touch c{5, 6, DSLIBI_TOUCH_DOWN};
const DSLIBI_Touch d{7, 8, DSLIBI_TOUCH_DOWN};
const DSLIBI_Touch up{9, 10, DSLIBI_TOUCH_UP};

// Unforced touches stop at three entries. A forced touch onto a full stack overwrites the third
// entry, again on each later forced touch, and below full it just appends.
INSTANTIATE_TEST_SUITE_P(
    Cases, TouchStackTest,
    ::testing::Values(
        TouchStackCase{"one", {{a, 0}}, {a}},
        TouchStackCase{"fourUnforcedKeepThree", {{a, 0}, {b, 0}, {c, 0}, {d, 0}}, {a, b, c}},
        TouchStackCase{"forcedOntoFullReplacesThird", {{a, 0}, {b, 0}, {c, 0}, {up, 1}}, {a, b, up}},
        TouchStackCase{"forcedTwiceOntoFullKeepsReplacingThird", {{a, 0}, {b, 0}, {c, 0}, {up, 1}, {d, 1}}, {a, b, d}},
        TouchStackCase{"forcedBelowFullAppends", {{a, 0}, {up, 1}}, {a, up}}),
    [](const ::testing::TestParamInfo<TouchStackCase>& info) { return info.param.name; });

TEST(TouchStack, CountZeroChangesNothing)
{
    g_touchStackDepth = 0;
    // A count of 0 adds nothing, even when forced.
    DSLIBI_RegisterTouches(0, &a, 1);
    EXPECT_EQ(0, g_touchStackDepth);
}

}  // namespace
