/*
 * Checks the timer table and its timer objects: duration conversion, one-shot and looping timers,
 * strict periods, pausing, freezing, callbacks that change the table while it fires, and timers
 * that outlive their table. The fixture switches to a virtual clock and points the global table's
 * timer slot at its own Timers, so that timer::create and set land there. Time moves only through
 * advance. runFor steps one millisecond and updates at each step, so deadlines are met on the
 * exact millisecond. TearDown restores the slot and the real clock.
 */
#include "dslib/core/GlobalTable.h"
#include "dslib/core/Timers.h"
#include "sdk/os.h"
#include "standin/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dslib::Ref;
using dslib::TimerObject;
using dslib::Timers;
namespace timer = dslib::timer;

// The timers run on the virtual clock and through the table's slot, as in the game.
class TimersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        standin::Clock::useVirtual(timespec{1000, 0}, 1700000000u);
        OS_InitTick();
        m_saved = theDSLib.m_pTimers;
        // The previous slot value is kept so TearDown can put it back.
        theDSLib.m_pTimers = &m_timers;
    }

    void TearDown() override
    {
        theDSLib.m_pTimers = m_saved;
        standin::Clock::useReal();
    }

    // The clock advances in nanoseconds: 1 ms is 1,000,000.
    static void advanceMs(uint64_t ms) { standin::Clock::advance(ms * 1000000u); }

    // Steps the clock a millisecond at a time, updating each step, like frames do.
    void runFor(uint64_t ms)
    {
        for (uint64_t i = 0; i < ms; ++i) {
            advanceMs(1);
            m_timers.update();
        }
    }

    Timers m_timers;
    Timers* m_saved = nullptr;
};

// Adds one entry per call, so the count of entries is the number of firings.
struct Log {
    std::vector<std::string> fired;
    static void record(void* data) { static_cast<Log*>(data)->fired.push_back("x"); }
};

// Pushes its own name, so the shared log shows which timer fired and in what order.
struct Named {
    std::vector<std::string>* log;
    std::string name;
    static void record(void* data)
    {
        Named* self = static_cast<Named*>(data);
        self->log->push_back(self->name);
    }
};

TEST(TimerDurations, ConvertToMilliseconds)
{
    // Jiffies convert as n * 1000 / 60 with truncation: 1 gives 16, yet 60 gives 1000, not 60 * 16
    // = 960.
    EXPECT_EQ(timer::Jiffies(1).get(), 16u);
    EXPECT_EQ(timer::Jiffies(60).get(), 1000u);
    EXPECT_EQ(timer::Seconds(3u).get(), 3000u);
    // A raw 6144 with 12 fraction bits is 1.5, which gives 1500 ms.
    EXPECT_EQ(timer::Seconds(X<int, 12u>::fromRaw(6144)).get(), 1500u);
    // A negative fixed-point time comes out as all ones.
    EXPECT_EQ(timer::Seconds(X<int, 12u>::fromRaw(-1)).get(), 0xFFFFFFFFu);
    EXPECT_EQ(timer::Minutes(2).get(), 120000u);
    EXPECT_EQ(timer::Hours(1).get(), 3600000u);
    // 1 h 2 min 3 s 4 ms is 3600000 + 120000 + 3000 + 4 = 3723004 ms.
    EXPECT_EQ(timer::Time(1, 2, 3, 4).get(), 3723004u);
    // Subtraction wraps in 32 bits: 5 - 6 gives 0xFFFFFFFF.
    EXPECT_EQ((timer::Milliseconds(5) - timer::Milliseconds(6)).get(), 0xFFFFFFFFu);
    EXPECT_EQ(timer::ZERO_MILLISECONDS.get(), 0u);
}

TEST_F(TimersTest, OneShotFiresOnceAtItsDeadline)
{
    Log log;
    Ref<TimerObject> t = timer::create(&Log::record, &log, timer::Milliseconds(100), timer::NORMAL, timer::ONE_SHOT);
    t->set();
    EXPECT_TRUE(t->isArmed());
    runFor(99);
    EXPECT_TRUE(log.fired.empty());
    EXPECT_EQ(t->getTimeUntil().get(), 1u);
    runFor(1);
    EXPECT_EQ(log.fired.size(), 1u);
    EXPECT_FALSE(t->isArmed());
    runFor(500);
    EXPECT_EQ(log.fired.size(), 1u);
    // With no normal timer armed, the earliest deadline reads as all ones.
    EXPECT_EQ(m_timers.getEarliestNormal(), ~uint64_t{0});
}

TEST_F(TimersTest, RepeatingAndEqualDeadlinesInArmingOrder)
{
    std::vector<std::string> order;
    Named a{&order, "a"};
    Named b{&order, "b"};
    Ref<TimerObject> ta = timer::create(&Named::record, &a, timer::Milliseconds(50), timer::NORMAL, timer::LOOPING);
    Ref<TimerObject> tb = timer::create(&Named::record, &b, timer::Milliseconds(50), timer::NORMAL, timer::ONE_SHOT);
    ta->set();
    tb->set();
    advanceMs(50);
    m_timers.update();
    // Equal deadlines fire in the order their timers were armed.
    ASSERT_EQ(order, (std::vector<std::string>{"a", "b"}));
    runFor(100);
    // Over the next 100 ms only the looping "a" fires again, at 100 and 150; the one-shot "b" does
    // not.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "a", "a"}));
    EXPECT_TRUE(ta->isArmed());
}

TEST_F(TimersTest, StrictPeriodMakesUpForLateness)
{
    Log log;
    Ref<TimerObject> t = timer::create(&Log::record, &log, timer::Milliseconds(100), timer::NORMAL, timer::LOOPING);
    t->activateStrictAccumulatedTimeMode();
    t->set();
    advanceMs(130);
    m_timers.update();
    EXPECT_EQ(log.fired.size(), 1u);
    // Fired 30 ms late at 130, the timer has 69 ms left rather than a full period, so its next
    // deadline comes from the period and not from the firing time.
    EXPECT_EQ(t->getTimeUntil().get(), 69u);
    // 150 ms late: the next period is cut to 1 ms.
    advanceMs(69 + 150);
    m_timers.update();
    EXPECT_EQ(log.fired.size(), 2u);
    EXPECT_EQ(t->getTimeUntil().get(), 1u);
}

TEST_F(TimersTest, PauseKeepsTheRemainderAndTheDuration)
{
    Log log;
    Ref<TimerObject> t = timer::create(&Log::record, &log, timer::Milliseconds(1000), timer::NORMAL, timer::ONE_SHOT);
    t->set();
    advanceMs(600);
    t->pause();
    EXPECT_TRUE(t->isPaused());
    EXPECT_FALSE(t->isArmed());
    // Pausing at 600 ms of 1000 keeps 400 ms, and a paused timer does not count as armed.
    EXPECT_EQ(t->getTimeUntil().get(), 400u);
    runFor(2000);
    EXPECT_TRUE(log.fired.empty());
    t->unpause();
    EXPECT_FALSE(t->isPaused());
    // unpause leaves the configured duration at 1000 ms; only the remaining 400 ms is waited out.
    EXPECT_EQ(t->getDuration().get(), 1000u);
    runFor(399);
    EXPECT_TRUE(log.fired.empty());
    runFor(1);
    EXPECT_EQ(log.fired.size(), 1u);
}

TEST_F(TimersTest, PausingAnOverdueTimerLeavesNothing)
{
    Log log;
    Ref<TimerObject> t = timer::create(&Log::record, &log, timer::Milliseconds(10), timer::NORMAL, timer::ONE_SHOT);
    t->set();
    advanceMs(50);
    t->pause();
    EXPECT_TRUE(t->isPaused());
    // An overdue timer paused keeps 0 ms, and the first update after unpause fires it.
    EXPECT_EQ(t->getTimeUntil().get(), 0u);
    t->unpause();
    m_timers.update();
    EXPECT_EQ(log.fired.size(), 1u);
}

TEST_F(TimersTest, FreezeStopsFreezableTimersOnly)
{
    Log normalLog;
    Log frozenLog;
    Ref<TimerObject> normal =
        timer::create(&Log::record, &normalLog, timer::Milliseconds(500), timer::NORMAL, timer::ONE_SHOT);
    Ref<TimerObject> freezable =
        timer::create(&Log::record, &frozenLog, timer::Milliseconds(500), timer::FREEZABLE, timer::ONE_SHOT);
    normal->set();
    freezable->set();
    advanceMs(200);
    m_timers.freezeAll();
    EXPECT_TRUE(m_timers.areFrozen());
    advanceMs(1000);
    m_timers.update();
    // Only the normal timer fires during the freeze.
    EXPECT_EQ(normalLog.fired.size(), 1u);
    EXPECT_TRUE(frozenLog.fired.empty());
    // Frozen time does not count.
    EXPECT_EQ(freezable->getTimeUntil().get(), 300u);
    // Nothing arms, pauses or changes lists while frozen.
    freezable->pause();
    EXPECT_FALSE(freezable->isPaused());
    Ref<TimerObject> late = timer::create(&Log::record, &frozenLog, timer::Milliseconds(1), timer::FREEZABLE, timer::ONE_SHOT);
    late->set();
    EXPECT_FALSE(late->isArmed());
    normal->setFreezable(true);
    EXPECT_FALSE(normal->isFreezable());

    m_timers.unfreezeAll();
    EXPECT_FALSE(m_timers.areFrozen());
    // The remaining 300 ms is counted only from the unfreeze.
    runFor(299);
    EXPECT_TRUE(frozenLog.fired.empty());
    runFor(1);
    EXPECT_EQ(frozenLog.fired.size(), 1u);
}

// Callbacks that change the table while it fires.
struct Juggler {
    Ref<TimerObject> self;
    Ref<TimerObject> other;
    Ref<TimerObject> made;
    int calls = 0;
    // Chooses how fire changes the table from inside a callback.
    enum Action { RearmSelf, DropOther, AddNew, DeleteSelf, RearmZero } action;

    static void fire(void* data)
    {
        Juggler* j = static_cast<Juggler*>(data);
        ++j->calls;
        switch (j->action) {
        case RearmSelf:
            j->self->set();
            break;
        case DropOther:
            j->other->clearWithClearPause(true);
            break;
        case AddNew:
            // Created and armed with a zero delay while update is firing; the test below shows it
            // waits for the next update.
            j->made = timer::create(&Juggler::count, j, timer::Milliseconds(0), timer::NORMAL, timer::ONE_SHOT);
            j->made->set();
            break;
        case DeleteSelf:
            // Releases the callback's own timer while the table is still firing it.
            j->self = Ref<TimerObject>();
            break;
        case RearmZero:
            // Rearming at zero from the callback brings one firing per update, not a loop within
            // the same update.
            j->self->set(timer::Milliseconds(0));
            break;
        }
    }
    static void count(void* data) { ++static_cast<Juggler*>(data)->calls; }
};

TEST_F(TimersTest, OneShotRearmedByItsCallbackFiresAgain)
{
    Juggler j;
    j.action = Juggler::RearmSelf;
    j.self = timer::create(&Juggler::fire, &j, timer::Milliseconds(20), timer::NORMAL, timer::ONE_SHOT);
    j.self->set();
    runFor(20);
    EXPECT_EQ(j.calls, 1);
    // A one-shot timer rearmed from its own callback stays armed and fires again a period later.
    EXPECT_TRUE(j.self->isArmed());
    runFor(20);
    EXPECT_EQ(j.calls, 2);
}

TEST_F(TimersTest, CallbackDropsAnotherDueTimer)
{
    Juggler j;
    Log log;
    j.action = Juggler::DropOther;
    j.self = timer::create(&Juggler::fire, &j, timer::Milliseconds(10), timer::NORMAL, timer::ONE_SHOT);
    j.other = timer::create(&Log::record, &log, timer::Milliseconds(10), timer::NORMAL, timer::ONE_SHOT);
    j.self->set();
    j.other->set();
    advanceMs(10);
    m_timers.update();
    EXPECT_EQ(j.calls, 1);
    // Dropped by the first callback before its turn, the other due timer never fires.
    EXPECT_TRUE(log.fired.empty());
    EXPECT_FALSE(j.other->isArmed());
}

TEST_F(TimersTest, CallbackAddsATimerThatWaitsForTheNextUpdate)
{
    Juggler j;
    j.action = Juggler::AddNew;
    j.self = timer::create(&Juggler::fire, &j, timer::Milliseconds(5), timer::NORMAL, timer::ONE_SHOT);
    j.self->set();
    advanceMs(5);
    m_timers.update();
    EXPECT_EQ(j.calls, 1);
    ASSERT_TRUE(static_cast<bool>(j.made));
    EXPECT_TRUE(j.made->isArmed());
    // The second update fires the new zero-length timer without any time passing.
    m_timers.update();
    EXPECT_EQ(j.calls, 2);
}

TEST_F(TimersTest, CallbackDeletesItsOwnTimer)
{
    Juggler j;
    Log log;
    j.action = Juggler::DeleteSelf;
    j.self = timer::create(&Juggler::fire, &j, timer::Milliseconds(5), timer::NORMAL, timer::LOOPING);
    Ref<TimerObject> next = timer::create(&Log::record, &log, timer::Milliseconds(5), timer::NORMAL, timer::ONE_SHOT);
    j.self->set();
    next->set();
    advanceMs(5);
    m_timers.update();
    EXPECT_EQ(j.calls, 1);
    EXPECT_FALSE(static_cast<bool>(j.self));
    // The update goes on after the self-release and still fires the next due timer.
    EXPECT_EQ(log.fired.size(), 1u);
}

TEST_F(TimersTest, ZeroLengthRepeatsOncePerUpdate)
{
    Juggler j;
    j.action = Juggler::RearmZero;
    j.self = timer::create(&Juggler::fire, &j, timer::Milliseconds(0), timer::NORMAL, timer::LOOPING);
    j.self->set();
    m_timers.update();
    m_timers.update();
    m_timers.update();
    // Three updates with no time passing give exactly three calls.
    EXPECT_EQ(j.calls, 3);
}

TEST_F(TimersTest, TimersOutlivingTheTableAreDisarmed)
{
    Log log;
    Ref<TimerObject> t = timer::create(&Log::record, &log, timer::Milliseconds(10), timer::FREEZABLE, timer::ONE_SHOT);
    {
        Timers other;
        // Armed while the slot points at another table, which is destroyed at the end of this
        // block.
        theDSLib.m_pTimers = &other;
        t->set();
        EXPECT_TRUE(t->isArmed());
        theDSLib.m_pTimers = &m_timers;
    }
    // Destroying that table disarmed the timer; setting it again arms it on the table now in the
    // slot.
    EXPECT_FALSE(t->isArmed());
    t->set();
    EXPECT_TRUE(t->isArmed());
}

}  // namespace
