// The shared handle: counting, release order and conversions between related types.
#include <gtest/gtest.h>

#include <utility>

#include "dslib/core/Ref.h"

namespace {

// Counts its destructions in a shared int, so each test can see when the handle deletes the object
// and how many times.
struct Base {
    explicit Base(int* deaths) : deaths(deaths) {}
    // Virtual, so that deleting a Derived through a Ref<Base> runs the whole destructor chain.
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
        // Drops only this handle's share. b becomes empty and false, and the other two handles
        // fall from 3 to 2.
        b.dereference();
        EXPECT_FALSE(b);
        EXPECT_EQ(b.get(), nullptr);
        EXPECT_EQ(a.useCount(), 2);
        EXPECT_EQ(deaths, 0);
    }
    // The object is deleted only once a and c leave the scope, and the count is 1 afterwards.
    EXPECT_EQ(deaths, 1);
}

TEST(Ref, SelfAssignmentAndEmptyHandles) {
    int deaths = 0;
    Ref<Base> a(new Base(&deaths));
    Ref<Base>& alias = a;
    // Self-assignment must neither release nor double-count the share: the count stays 1 and
    // nothing is deleted.
    a = alias;
    EXPECT_EQ(a.useCount(), 1);
    EXPECT_EQ(deaths, 0);

    Ref<Base> empty(nullptr);
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.useCount(), 0);
    // Assigning an empty handle releases a's only share, which deletes the object.
    a = empty;
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(a);
}

TEST(Ref, DerivedHandleSharesTheCount) {
    int deaths = 0;
    Ref<Derived> d(new Derived(&deaths));
    // The converted handle shares the Derived handle's count instead of starting a new one.
    Ref<Base> b = d;
    EXPECT_EQ(d.useCount(), 2);
    EXPECT_TRUE(b == d);
    d.dereference();
    EXPECT_EQ(deaths, 0);
    // The last share goes through an assignment from an empty handle of the derived type.
    b = Ref<Derived>();
    EXPECT_EQ(deaths, 1);
}

// Moves hand the count over: the source is empty, nothing is released early or twice, even when
// the source lives inside the object the target lets go of, or is the target itself.
struct Nest : Base {
    Nest(int* deaths, Ref<Base> inner) : Base(deaths), inner(std::move(inner)) {}
    Ref<Base> inner;
};

TEST(Ref, MovesHandTheCountOver) {
    int deaths = 0;
    Ref<Base> a(new Base(&deaths));
    Ref<Base> b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(a.useCount(), 0);
    EXPECT_EQ(b.useCount(), 1);

    Ref<Base> c = b;
    // c and b already share one object, so the move leaves a single share with c rather than
    // releasing one.
    c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(c.useCount(), 1);
    Ref<Base>& alias = c;
    c = std::move(alias);
    EXPECT_EQ(c.useCount(), 1);
    EXPECT_EQ(deaths, 0);

    Base* first = new Base(&deaths);
    Base* second = new Base(&deaths);
    Ref<Base> x(first), y(second);
    // The swap exchanges the pointers and leaves each count at 1.
    std::swap(x, y);
    EXPECT_EQ(x.get(), second);
    EXPECT_EQ(y.get(), first);
    EXPECT_EQ(x.useCount(), 1);
    EXPECT_EQ(y.useCount(), 1);
    EXPECT_EQ(deaths, 0);

    c.dereference();
    EXPECT_EQ(deaths, 1);

    Ref<Base> outer(new Nest(&deaths, Ref<Base>(new Base(&deaths))));
    // outer gives up the Nest while taking that Nest's own inner handle. This passes only if the
    // inner pointer is taken before the Nest is deleted: the Nest dies (2) and its inner Base
    // survives with a count of 1.
    outer = std::move(static_cast<Nest*>(outer.get())->inner);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(outer.useCount(), 1);
    outer.dereference();
    EXPECT_EQ(deaths, 3);
}

}  // namespace
