/*
 * Checks that fastdelegate wrappers start empty, call bound members, const members, free functions
 * and virtual members through a base pointer, and compare, copy and order by their binding, so
 * they can serve as std::map keys. The small structs give each test an object whose state shows
 * which call ran.
 */
#include "fastdelegate/FastDelegate.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

using fastdelegate::FastDelegate;
using fastdelegate::FastDelegate1;
using fastdelegate::MakeDelegate;

namespace {

struct Counter {
    int total = 0;
    void add(int n) { total += n; }
    void bump() { ++total; }
    int twice(int n) const { return 2 * n + total; }
};

struct Base {
    virtual ~Base() = default;
    virtual std::string name() { return "base"; }
};
struct Derived : Base {
    std::string name() override { return "derived"; }
};

int square(int n) { return n * n; }

} // namespace

TEST(FastDelegate, EmptyUntilBoundAndCallsTheBoundMember) {
    Counter counter;
    FastDelegate1<int> add;
    EXPECT_TRUE(add.empty());
    EXPECT_FALSE(add);
    add = MakeDelegate(&counter, &Counter::add);
    ASSERT_FALSE(add.empty());
    add(3);
    add(4);
    EXPECT_EQ(counter.total, 7);

    FastDelegate<int(int)> twice(&counter, &Counter::twice);
    // twice reads total, which is 7 after the two add calls, so the result is 2 × 5 + 7 = 17.
    EXPECT_EQ(twice(5), 17);
    FastDelegate<int(int)> plain(&square);
    EXPECT_EQ(plain(6), 36);

    add.clear();
    EXPECT_TRUE(add.empty());
    // Binding a null object leaves the delegate empty, the same as a default-constructed one.
    FastDelegate<void()> nullObject(static_cast<Counter*>(nullptr), &Counter::bump);
    EXPECT_TRUE(nullObject.empty());
}

TEST(FastDelegate, VirtualMemberDispatchesOnTheObject) {
    Derived derived;
    FastDelegate<std::string()> name(static_cast<Base*>(&derived), &Base::name);
    EXPECT_EQ(name(), "derived");
}

TEST(FastDelegate, CopiesAndComparesByValue) {
    Counter a;
    Counter b;
    FastDelegate<void()> bumpA(&a, &Counter::bump);
    FastDelegate<void()> copy = bumpA;
    EXPECT_EQ(copy, bumpA);
    EXPECT_NE(FastDelegate<void()>(&b, &Counter::bump), bumpA);
    EXPECT_EQ(FastDelegate<void()>(), FastDelegate<void()>());
    EXPECT_NE(FastDelegate<void()>(), bumpA);
    copy();
    EXPECT_EQ(a.total, 1);

    // Usable as map keys (ordering consistent with equality).
    std::map<FastDelegate<void()>, int> keyed;
    keyed[bumpA] = 1;
    keyed[FastDelegate<void()>(&b, &Counter::bump)] = 2;
    // copy compares equal to bumpA, so this overwrites the first entry instead of adding a third:
    // the size stays 2 and bumpA maps to 3.
    keyed[copy] = 3;
    EXPECT_EQ(keyed.size(), 2u);
    EXPECT_EQ(keyed[bumpA], 3);
}
