#include <memory>

#include <gtest/gtest.h>

#include "EffectTestSupport.h"
#include "dslib/effects/EffectStorage.h"
#include "dslib/scene/RootObject.h"
#include "support/AllocationCounter.h"

using namespace effects_test;

namespace {

class EffectRunner : public ::testing::Test {
protected:
    void SetUp() override { dslib::RootObject::ms_frameTime = 1; }
    void TearDown() override { dslib::RootObject::ms_frameTime = 1; }

    // One runner walk, numbered from 1.
    void walk() {
        ++log.walk;
        host->runEffects();
    }
    // The walk numbers at which name logged what.
    std::vector<int> walksOf(std::string const& name, std::string const& what) const {
        std::vector<int> walks;
        std::string const prefix = name + "." + what + "@";
        for (auto const& l : log.lines) {
            if (l.rfind(prefix, 0) == 0) {
                walks.push_back(std::stoi(l.substr(prefix.size())));
            }
        }
        return walks;
    }
    static std::vector<int> range(int first, int last) {
        std::vector<int> r;
        for (int i = first; i <= last; ++i) {
            r.push_back(i);
        }
        return r;
    }

    Log log;
    std::unique_ptr<Host> host = std::make_unique<Host>();
};

} // namespace

// Start frame s, end frame e, one tick per frame: started (init) in walk 1, init again and the first
// update in walk 2, run in updates s + 1 .. e + 1 (walks s + 2 .. e + 2), doStop and the finish
// event in update e + 2 (walk e + 3), deletion in the walk after.
TEST_F(EffectRunner, TimingOfStartRunFinishAndDeletion) {
    struct Case {
        unsigned start, end;
    };
    for (Case tc : {Case{0, 9}, Case{3, 5}, Case{0, 0}, Case{7, 2}}) {
        SCOPED_TRACE(std::to_string(tc.start) + ".." + std::to_string(tc.end));
        log = Log{};
        host = std::make_unique<Host>();
        FinishListener listener(log);
        auto* effect = new RecordingEffect("E", log, tc.start, tc.end);
        effect->subscribeOnce(&listener);
        effect->subscribeOnce(&listener);
        host->pushEffect(effect);
        int const finishWalk = static_cast<int>(tc.end) + 3;
        for (int i = 0; i < finishWalk + 1; ++i) {
            walk();
        }
        EXPECT_EQ(walksOf("E", "init"), (std::vector<int>{1, 2}));
        if (tc.start <= tc.end) {
            EXPECT_EQ(walksOf("E", "run"), range(tc.start + 2, tc.end + 2));
        } else {
            EXPECT_TRUE(walksOf("E", "run").empty());
        }
        EXPECT_EQ(walksOf("E", "doStop"), (std::vector<int>{finishWalk}));
        EXPECT_EQ(walksOf("E", "finish"), (std::vector<int>{finishWalk})); // heard once
        EXPECT_EQ(walksOf("E", "deinit"), (std::vector<int>{finishWalk + 1}));
        EXPECT_EQ(walksOf("E", "delete"), (std::vector<int>{finishWalk + 1}));
        EXPECT_FALSE(host->hasEffects());
    }
}

TEST_F(EffectRunner, FrameTimeStepsTheCounterPerTick) {
    auto* effect = new RecordingEffect("E", log, 0, 9);
    host->pushEffect(effect);
    walk(); // started
    dslib::RootObject::ms_frameTime = 3;
    walk();
    EXPECT_EQ(walksOf("E", "run"), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(effect->getCounter(), 3u);
    dslib::RootObject::ms_frameTime = 0;
    walk();
    EXPECT_EQ(effect->getCounter(), 3u);
    EXPECT_EQ(walksOf("E", "run").size(), 3u);
    // A late frame catches up to the end and finishes within the same update.
    dslib::RootObject::ms_frameTime = 20;
    walk();
    EXPECT_EQ(walksOf("E", "run").size(), 10u);
    EXPECT_EQ(walksOf("E", "doStop"), (std::vector<int>{4}));
}

TEST_F(EffectRunner, BlockingEffectMakesTheQueueSequential) {
    auto* a = new RecordingEffect("A", log, 0, 29);
    a->setBlocking(true);
    host->pushEffect(a);
    host->pushEffect(new RecordingEffect("B", log, 0, 5));
    host->pushEffect(new RecordingEffect("C", log, 0, 5));
    for (int i = 0; i < 34; ++i) {
        walk();
    }
    EXPECT_EQ(walksOf("A", "init"), (std::vector<int>{1, 2}));
    EXPECT_EQ(walksOf("A", "run"), range(2, 31));
    EXPECT_EQ(walksOf("A", "doStop"), (std::vector<int>{32}));
    EXPECT_EQ(walksOf("A", "delete"), (std::vector<int>{33}));
    EXPECT_EQ(walksOf("B", "init"), (std::vector<int>{33, 34}));
    EXPECT_EQ(walksOf("C", "init"), (std::vector<int>{33, 34}));
    EXPECT_EQ(walksOf("B", "run"), (std::vector<int>{34}));
}

TEST_F(EffectRunner, RunningBlockingEffectHoldsBackTheOnesBehindIt) {
    auto* a = new RecordingEffect("A", log, 0, 4);
    auto* b = new RecordingEffect("B", log, 0, 10);
    host->pushEffect(a);
    host->pushEffect(b);
    walk(); // both start side by side
    walk();
    EXPECT_EQ(walksOf("A", "run"), (std::vector<int>{2}));
    EXPECT_EQ(walksOf("B", "run"), (std::vector<int>{2}));
    a->setBlocking(true);
    walk();
    walk();
    EXPECT_EQ(walksOf("B", "run"), (std::vector<int>{2}));
    EXPECT_EQ(walksOf("A", "run"), range(2, 4));
}

TEST_F(EffectRunner, SetEffectEndsRunningOnesSilently) {
    auto* y = new RecordingEffect("Y", log, 0, 50);
    FinishListener listener(log);
    y->subscribe(&listener);
    host->pushEffect(y);
    host->pushEffect(new RecordingEffect("Q", log, 0, 50));
    walk();
    walk();
    auto* queued = new RecordingEffect("Z", log, 0, 50);
    host->pushEffect(queued);
    auto* x = new RecordingEffect("X", log, 0, 50);
    host->setEffect(x);
    EXPECT_EQ(walksOf("Z", "delete"), (std::vector<int>{2})); // queued: deleted at once, no deinit
    EXPECT_TRUE(walksOf("Z", "deinit").empty());
    walk();
    EXPECT_TRUE(walksOf("Y", "doStop").empty());
    EXPECT_TRUE(walksOf("Y", "finish").empty());
    EXPECT_EQ(walksOf("Y", "deinit"), (std::vector<int>{3}));
    EXPECT_EQ(walksOf("Y", "delete"), (std::vector<int>{3}));
    EXPECT_EQ(walksOf("X", "init"), (std::vector<int>{3}));
    ASSERT_EQ(host->getRunningEffects().size(), 1u);
    EXPECT_EQ(host->getRunningEffects().front(), x);
}

TEST_F(EffectRunner, PushingAnEffectTwiceChangesNothing) {
    auto* a = new RecordingEffect("A", log, 0, 5);
    host->pushEffect(a);
    host->pushEffect(a);
    EXPECT_EQ(host->getQueuedEffects().size(), 1u);
    walk();
    host->pushEffect(a);
    EXPECT_TRUE(host->getQueuedEffects().empty());
    EXPECT_EQ(host->getRunningEffects().size(), 1u);
    host->setEffect(a); // already running: alive cleared, not queued again
    EXPECT_TRUE(host->getQueuedEffects().empty());
}

TEST_F(EffectRunner, ClearEffectsKeepsOneAndSendsNoFinish) {
    FinishListener listener(log);
    auto* a = new RecordingEffect("A", log, 0, 5);
    auto* b = new RecordingEffect("B", log, 0, 5);
    a->subscribe(&listener);
    host->pushEffect(a);
    host->pushEffect(b);
    walk();
    auto* c = new RecordingEffect("C", log, 0, 5);
    host->pushEffect(c);
    host->clearEffects(b);
    EXPECT_EQ(log.count("A.deinit"), 1);
    EXPECT_EQ(log.count("A.delete"), 1);
    EXPECT_EQ(log.count("C.deinit"), 0);
    EXPECT_EQ(log.count("C.delete"), 1);
    EXPECT_EQ(log.count("A.finish"), 0);
    ASSERT_EQ(host->getRunningEffects().size(), 1u);
    host.reset(); // the host's destruction: deinit and delete, no finish
    EXPECT_EQ(log.count("B.deinit"), 1);
    EXPECT_EQ(log.count("B.delete"), 1);
    EXPECT_EQ(log.count("B.doStop"), 0);
}

TEST_F(EffectRunner, EndlessEffectNeverEndsByItself) {
    auto* a = new RecordingEffect("A", log, 0, dslib::TemplateEffect<Host>::ENDLESS);
    host->pushEffect(a);
    walk();
    a->setCounter(0xFFFFFFF0u);
    dslib::RootObject::ms_frameTime = 255;
    walk();
    EXPECT_TRUE(a->isAlive());
    EXPECT_EQ(log.count("A.doStop"), 0);
}

TEST_F(EffectRunner, EffectFinishingItselfFromRun) {
    auto* a = new RecordingEffect("A", log, 0, 100);
    FinishListener listener(log);
    a->subscribe(&listener);
    a->onRun = [a] {
        if (a->getCounter() == 2) {
            a->finish();
        }
    };
    host->pushEffect(a);
    for (int i = 0; i < 6; ++i) {
        walk();
    }
    EXPECT_EQ(walksOf("A", "doStop"), (std::vector<int>{4}));
    EXPECT_EQ(walksOf("A", "finish"), (std::vector<int>{4}));
    EXPECT_EQ(walksOf("A", "delete"), (std::vector<int>{5}));
}

// Finish listeners that change the lists or destroy the host while the runner walks them.
TEST_F(EffectRunner, FinishListenerMayClearEffectsOrDestroyTheHost) {
    enum Action { ClearAll, ClearOthers, DestroyHost, QueueAnother };
    for (Action action : {ClearAll, ClearOthers, DestroyHost, QueueAnother}) {
        SCOPED_TRACE(static_cast<int>(action));
        log = Log{};
        host = std::make_unique<Host>();
        FinishListener listener(log);
        bool aDeleted = false;
        auto* a = new RecordingEffect("A", log, 0, 0, &aDeleted);
        auto* b = new RecordingEffect("B", log, 0, 10);
        auto* c = new RecordingEffect("C", log, 0, 10);
        a->subscribe(&listener);
        host->pushEffect(a);
        host->pushEffect(b);
        host->pushEffect(c);
        walk(); // all three start
        walk(); // A runs
        switch (action) {
        case ClearAll:
            listener.action = [&] { host->clearEffects(nullptr); };
            break;
        case ClearOthers:
            listener.action = [&] { host->clearEffects(a); };
            break;
        case DestroyHost:
            listener.action = [&] { host.reset(); };
            break;
        case QueueAnother:
            listener.action = [&] { host->pushEffect(new RecordingEffect("D", log, 0, 10)); };
            break;
        }
        walk(); // A finishes: the listener acts in the middle of the walk
        EXPECT_EQ(log.count("A.finish"), 1);
        switch (action) {
        case ClearAll:
            EXPECT_TRUE(aDeleted);
            EXPECT_FALSE(host->hasEffects());
            EXPECT_EQ(walksOf("B", "run"), (std::vector<int>{2})); // B not updated after the clear
            break;
        case ClearOthers:
            EXPECT_FALSE(aDeleted);
            walk();
            EXPECT_TRUE(aDeleted);
            EXPECT_FALSE(host->hasEffects());
            break;
        case DestroyHost:
            EXPECT_TRUE(aDeleted);
            EXPECT_EQ(log.count("B.delete"), 1);
            EXPECT_EQ(log.count("C.delete"), 1);
            break;
        case QueueAnother:
            EXPECT_EQ(walksOf("B", "run"), (std::vector<int>{2, 3}));
            EXPECT_EQ(walksOf("D", "init"), (std::vector<int>{3})); // starts at the end of the same walk
            break;
        }
    }
}

namespace {

// Effects of two sizes, to see that each size reuses its own blocks.
struct QuietEffect : dslib::TemplateEffect<Host> {
    QuietEffect(unsigned start, unsigned end) : dslib::TemplateEffect<Host>(start, end) {}
};
struct WideEffect : QuietEffect {
    using QuietEffect::QuietEffect;
    char payload[200] = {};
};

} // namespace

// A scene starts effects on its events, again and again (a button's highlight, then a pause): once
// the host has run them, the next round takes the ended effects' storage and list nodes, and
// allocates nothing.
TEST_F(EffectRunner, RepeatedEffectsReuseTheirStorage) {
    auto round = [this] {
        host->setEffect(new QuietEffect(0, 2));
        host->pushEffect(new WideEffect(0, 3));
        auto* pause = new QuietEffect(0, 1);
        pause->setBlocking(true);
        host->pushEffect(pause);
        for (int i = 0; i < 8 && host->hasEffects(); ++i) {
            walk();
        }
        EXPECT_FALSE(host->hasEffects());
    };
    round();
    EXPECT_GE(dslib::effect_storage::keptBlocks(sizeof(QuietEffect)), 2u);
    EXPECT_GE(dslib::effect_storage::keptBlocks(sizeof(WideEffect)), 1u);
    // The same block comes back for the next effect of its size.
    auto* first = new WideEffect(0, 0);
    delete first;
    auto* second = new WideEffect(0, 0);
    EXPECT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    delete second;
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    const uint64_t before = test_support::allocationsSoFar();
    for (int i = 0; i < 3; ++i) {
        round();
    }
    EXPECT_EQ(test_support::allocationsSoFar(), before);
}

// Storage kept ahead of time: a scene that will hold many effects at once takes them from the heap
// when it is built, not while it plays; a second, smaller reserve keeps what is there.
TEST(EffectStorage, ReserveKeepsAtLeastTheBlocksAskedForAndTheyServeTheNextEffects) {
    constexpr std::size_t kOddSize = 424;  // a size class no effect of the tests uses
    dslib::effect_storage::reserve(kOddSize, 5);
    EXPECT_GE(dslib::effect_storage::keptBlocks(kOddSize), 5u);
    const std::size_t kept = dslib::effect_storage::keptBlocks(kOddSize);
    dslib::effect_storage::reserve(kOddSize, 2);
    EXPECT_EQ(dslib::effect_storage::keptBlocks(kOddSize), kept);
    dslib::effect_storage::reserve(600, 3);  // beyond the largest kept size: nothing to keep
    EXPECT_EQ(dslib::effect_storage::keptBlocks(600), 0u);
    if (!test_support::countAllocations()) GTEST_SKIP() << "no allocation counter in this build";
    const uint64_t before = test_support::allocationsSoFar();
    void* blocks[5];
    for (void*& block : blocks) block = dslib::effect_storage::take(kOddSize);
    EXPECT_EQ(test_support::allocationsSoFar(), before);
    for (void* block : blocks) dslib::effect_storage::give(block, kOddSize);
}
