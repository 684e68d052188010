// Random numbers, ranges, scoped owners and the empty reporting hooks.
#include <gtest/gtest.h>

#include "dslib/core/ScopedArray.h"
#include "dslib/core/ScopedObject.h"
#include "dslib/core/math/Box.h"
#include "dslib/core/math/Math.h"
#include "dslib/core/math/Range.h"
#include "dslib/core/math/RangedInt.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace {

// Math::rand(0) hands back the next std::rand value unchanged, and any other n gives rand() % n;
// rand(1) is therefore always 0, and rand(10) stays within 0 to 9.
TEST(MathRand, ZeroGivesTheLibraryValueAndOtherwiseTheRemainder) {
    std::srand(1234);
    const int first = std::rand();
    const int second = std::rand();
    // Reseeding replays the same sequence, so the next two Math::rand calls see first and then
    // second.
    std::srand(1234);
    EXPECT_EQ(dslib::Math::rand(0), first);
    EXPECT_EQ(dslib::Math::rand(7), second % 7);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(dslib::Math::rand(1), 0);
        const int r = dslib::Math::rand(10);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 10);
    }
}

TEST(Range, HoldsStartAndSize) {
    // getEnd is start plus size, 5 + 3 = 8; a size of max from 0 ends exactly at max without
    // wrapping.
    const dslib::Range<unsigned int, true, true> range(5u, 3u);
    EXPECT_EQ(range.getStart(), 5u);
    EXPECT_EQ(range.getSize(), 3u);
    EXPECT_EQ(range.getEnd(), 8u);
    const unsigned max = std::numeric_limits<unsigned>::max();
    const dslib::Range<unsigned int, true, true> full(0u, max);
    EXPECT_EQ(full.getEnd(), max);
}

TEST(Range, AnOverflowingRangeIsCutAtTheMaximum) {
    const unsigned max = std::numeric_limits<unsigned>::max();
    ::testing::internal::CaptureStdout();
    // Start max - 1 with size 5 would pass max; the constructor prints a message naming "max() -
    // aSize" to stdout and cuts the size to max - start = 1, so the end is max.
    const dslib::Range<unsigned int, true, true> range(max - 1, 5u);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("max() - aSize"), std::string::npos);
    EXPECT_EQ(range.getStart(), max - 1);
    EXPECT_EQ(range.getSize(), 1u);
    EXPECT_EQ(range.getEnd(), max);
}

// Each destruction increments the shared counter; the virtual destructor makes deleting through a
// Tracked* also run a derived object's destructor.
struct Tracked {
    explicit Tracked(int* deaths) : deaths(deaths) {}
    virtual ~Tracked() { ++*deaths; }
    int* deaths;
};

struct DerivedTracked : Tracked {
    using Tracked::Tracked;
};

TEST(ScopedObject, DeletesTheOldObjectThroughItsVirtualDestructor) {
    int deaths = 0;
    {
        dslib::ScopedObject<Tracked> owner;
        EXPECT_FALSE(owner);
        owner.reset(new DerivedTracked(&deaths));
        ASSERT_TRUE(owner);
        Tracked* held = owner.get();
        // Resetting to the pointer already held deletes nothing, so the count stays 0.
        owner.reset(held);  // the same object again: kept
        EXPECT_EQ(deaths, 0);
        // Replacing deletes the DerivedTracked through its Tracked*, which gives a count of 1;
        // leaving the scope deletes the second object, which gives 2.
        owner.reset(new Tracked(&deaths));
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(ScopedArray, DestroysEveryElement) {
    int deaths = 0;
    {
        dslib::ScopedArray<Tracked> slots;
        EXPECT_FALSE(slots);
        // The count of 5 below relies on each element being built in place from its initialiser,
        // so no temporary's destructor adds to it.
        slots.reset(new Tracked[5]{Tracked(&deaths), Tracked(&deaths), Tracked(&deaths), Tracked(&deaths),
                                   Tracked(&deaths)});
        EXPECT_EQ(slots[4].deaths, &deaths);
        slots.reset(new Tracked[2]{Tracked(&deaths), Tracked(&deaths)});
        EXPECT_EQ(deaths, 5);
        // Cleared so the final 2 counts only the second array, destroyed when slots leaves scope.
        deaths = 0;
    }
    EXPECT_EQ(deaths, 2);
}

TEST(Box, HoldsMinimumThenMaximum) {
    const dslib::basic_sBox<int> box(dslib::basic_Vector<int>(1, 2, 3), dslib::basic_Vector<int>(4, 5, 6));
    // Reading six ints on from minX checks the layout: minX, minY, minZ, then maxX, maxY, maxZ,
    // with no padding.
    const int* values = &box.minX;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(values[i], i + 1);
    }
    static_assert(sizeof(dslib::basic_uBox<int>) == 6 * sizeof(int), "six values");
}

// The fixed-point warning and the ranged integers' reports are empty hooks: whatever they are
// given, they print nothing and leave errno alone.
TEST(Hooks, DoNothing) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // Cleared first so that any change the hooks made to errno would show.
    errno = 0;
    X_Warning("ignored");
    X_Warning(nullptr);
    dslib::rangedInt::reportSignedOutOfBounds(1, 2, 3, 4, 5);
    dslib::rangedInt::reportSignedOutOfBounds(std::numeric_limits<int>::min(), 0, -1, -1, -1);
    dslib::rangedInt::reportUnsignedOutOfBounds(1u, 2u, 3u, 4u, 5);
    dslib::rangedInt::reportUnsignedOutOfBounds(~0u, ~0u, 0u, ~0u, std::numeric_limits<int>::max());
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
