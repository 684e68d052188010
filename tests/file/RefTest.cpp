// The shared handle: counting, release order and conversions between related types.
#include <gtest/gtest.h>

#include "dslib/core/Ref.h"

namespace {

struct Base {
    explicit Base(int* deaths) : deaths(deaths) {}
    virtual ~Base() { ++*deaths; }
    int* deaths;
};

struct Derived : Base {
    using Base::Base;
};

TEST(Ref, LastReleaseDeletesTheObjectOnce) {
    int deaths = 0;
    {
        Ref<Base> a(new Derived(&deaths));
        EXPECT_EQ(a.useCount(), 1);
        Ref<Base> b = a;
        Ref<Base> c;
        c = b;
        EXPECT_EQ(a.useCount(), 3);
        b.dereference();
        EXPECT_FALSE(b);
        EXPECT_EQ(b.get(), nullptr);
        EXPECT_EQ(a.useCount(), 2);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, SelfAssignmentAndEmptyHandles) {
    int deaths = 0;
    Ref<Base> a(new Base(&deaths));
    Ref<Base>& alias = a;
    a = alias;
    EXPECT_EQ(a.useCount(), 1);
    EXPECT_EQ(deaths, 0);

    Ref<Base> empty(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.useCount(), 0);
    a = empty;
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(a);
}

TEST(Ref, DerivedHandleSharesTheCount) {
    int deaths = 0;
    Ref<Derived> d(new Derived(&deaths));
    Ref<Base> b = d;
    EXPECT_EQ(d.useCount(), 2);
    EXPECT_TRUE(b == d);
    d.dereference();
    EXPECT_EQ(deaths, 0);
    b = Ref<Derived>();
    EXPECT_EQ(deaths, 1);
}

}  // namespace
