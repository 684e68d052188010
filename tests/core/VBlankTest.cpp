/*
 * Tests the VBlank callback list in Interrupts. Each handler is registered as a function-and-data
 * pair, and each call to dslib::vblankHandler runs every registered handler; a handler that
 * returns false is dropped after that call. The fixture calls Interrupts::init before and after
 * each test, so the slots start empty and none carry over to the next test. The last two tests
 * check that the HBlank calls refuse or ignore what they are given, and that a DmaList transfer is
 * accepted but never copied.
 */
#include "platform/vblank/DmaList.h"
#include "platform/vblank/Interrupts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using dslib::Interrupts;

// Each run adds one call and answers true while calls is at most keepFor. With keepFor 0 the first
// call returns false, so the handler is dropped at once. With keepFor 2, calls 1 and 2 return true
// and call 3 returns false, so it runs three times.
struct Counter {
    int calls = 0;
    int keepFor = 0;    // answer true this many times, then false
    static bool run(void* data)
    {
        Counter* c = static_cast<Counter*>(data);
        ++c->calls;
        return c->calls <= c->keepFor;
    }
};

class VBlankTest : public ::testing::Test {
protected:
    // Calling init in both places keeps a test that stops early from leaving handlers behind for
    // the next test.
    void SetUp() override { Interrupts::init(); }
    void TearDown() override { Interrupts::init(); }
};

TEST_F(VBlankTest, CallbackAnsweringFalseRunsOnce)
{
    Counter once;
    Counter thrice;
    thrice.keepFor = 2;
    ASSERT_TRUE(Interrupts::addVBlankHandler(&Counter::run, &once));
    ASSERT_TRUE(Interrupts::addVBlankHandler(&Counter::run, &thrice));
    for (int i = 0; i < 5; ++i) {
        dslib::vblankHandler();
    }
    EXPECT_EQ(once.calls, 1);
    EXPECT_EQ(thrice.calls, 3);
    // Both dropped themselves: nothing is left to remove.
    EXPECT_FALSE(Interrupts::removeVBlankHandler(&Counter::run, &once));
    EXPECT_FALSE(Interrupts::removeVBlankHandler(&Counter::run, &thrice));
}

TEST_F(VBlankTest, TwelveSlotsFirstFreeFirst)
{
    // Thirteen counters for twelve slots, so that the last add fails until a slot is freed.
    Counter counters[13];
    for (int i = 0; i < 12; ++i) {
        counters[i].keepFor = 1000;
        ASSERT_TRUE(Interrupts::addVBlankHandler(&Counter::run, &counters[i])) << i;
    }
    EXPECT_FALSE(Interrupts::addVBlankHandler(&Counter::run, &counters[12]));
    // Removing counters[3] frees its slot, and the add after it takes that slot. One vblankHandler
    // run then shows no call for counters[3] and one for counters[12].
    ASSERT_TRUE(Interrupts::removeVBlankHandler(dslib::IntrCallback{&counters[3], &Counter::run}));
    counters[12].keepFor = 1000;
    EXPECT_TRUE(Interrupts::addVBlankHandler(dslib::IntrCallback{&counters[12], &Counter::run}));
    dslib::vblankHandler();
    EXPECT_EQ(counters[3].calls, 0);
    EXPECT_EQ(counters[12].calls, 1);
    Interrupts::removeAllVBlankHandlers();
    dslib::vblankHandler();
    EXPECT_EQ(counters[12].calls, 1);
}

TEST_F(VBlankTest, PairRegisteredTwiceTakesTwoSlotsAndLeavesTogether)
{
    Counter c;
    c.keepFor = 1000;
    ASSERT_TRUE(Interrupts::addVBlankHandler(&Counter::run, &c));
    ASSERT_TRUE(Interrupts::addVBlankHandler(&Counter::run, &c));
    dslib::vblankHandler();
    EXPECT_EQ(c.calls, 2);
    // One remove with the pair clears both slots at once, so the second remove finds nothing and
    // the next run leaves calls at 2.
    EXPECT_TRUE(Interrupts::removeVBlankHandler(&Counter::run, &c));
    EXPECT_FALSE(Interrupts::removeVBlankHandler(&Counter::run, &c));
    dslib::vblankHandler();
    EXPECT_EQ(c.calls, 2);
}

struct Registrar {
    Counter* late;
    // Registers the late counter from inside its own run, then returns false to drop itself. The
    // late counter keeps keepFor 0, so its one call in the same run drops it too.
    static bool run(void* data)
    {
        Registrar* r = static_cast<Registrar*>(data);
        Interrupts::addVBlankHandler(&Counter::run, r->late);
        return false;
    }
};

TEST_F(VBlankTest, HandlerAddedDuringTheRunInALaterSlotRunsNow)
{
    Counter late;
    Registrar registrar{&late};
    ASSERT_TRUE(Interrupts::addVBlankHandler(&Registrar::run, &registrar));
    dslib::vblankHandler();
    EXPECT_EQ(late.calls, 1);
}

// No fixture here: the HBlank calls are expected to change nothing that init would have to reset.
TEST(HBlank, DoesNothing)
{
    EXPECT_FALSE(Interrupts::pushHBlankHandler(&Counter::run, nullptr));
    EXPECT_FALSE(Interrupts::popHBlankHandler());
    Interrupts::removeAllHBlankHandlers();
    dslib::hblankHandler();
}

TEST(DmaList, AcceptsAndDropsTransfers)
{
    dslib::DmaList list;
    int source = 1;
    int destination = 0;
    list.add(&source, &destination, sizeof source, dslib::DmaList::TRANSFER_TEXTURE);
    list.inVBlank();
    EXPECT_EQ(destination, 0);
    EXPECT_TRUE(list.isEmpty(dslib::DmaList::TRANSFER_TEXTURE));
    EXPECT_EQ(dslib::dummyReset(), 0);
}

}  // namespace
