// The script player: commands per update, waits, marks, conditions, calls and loads, timers,
// variables, random numbers, and listeners that delete the player while its frame runs.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ScriptTestSupport.h"

namespace {

using dslib::Script;
using dslib::ScriptCommand;
using dslib::ScriptPlayer;
using script_test::Builder;
using script_test::EventLog;

class ScriptPlayerTest : public ::testing::Test {
protected:
    // Globals are static and shared by every player, so they are cleared before and after each
    // test.
    void SetUp() override { ScriptPlayer::ms_globalVariables.clear(); }
    void TearDown() override { ScriptPlayer::ms_globalVariables.clear(); }

    // Runs updates until the limit, noting the frame number in the log; returns the updates run.
    static int runFrames(ScriptPlayer& player, EventLog& log, int frames) {
        for (int i = 1; i <= frames; ++i) {
            log.frame = i;
            player.update(nullptr);
        }
        return frames;
    }

    Builder b;
};

TEST_F(ScriptPlayerTest, ASetAndAReturnRunInOneUpdate) {
    ScriptPlayer player(b.script({b.setLocal("n", b.value(5)), b.ret()}));
    // One stack frame holds the loaded script.
    ASSERT_EQ(player.getStack().size(), 1u);
    player.update(nullptr);
    EXPECT_EQ(player.getLocalVar("n"), 5);
    EXPECT_TRUE(player.isFinished());
    // A finished player only counts its timers down.
    player.update(nullptr);
    EXPECT_TRUE(player.isFinished());
}

TEST_F(ScriptPlayerTest, AWaitHoldsTheScriptForItsCountOfUpdates) {
    struct Case {
        int32_t count;
        int sentInFrame;  // 0: not within the frames run
    } const cases[] = {
        {0, 1},
        {1, 2},
        {3, 4},
        {-1, 0},  // compared unsigned: practically for ever
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.count);
        // A wait of n lets the next commands run in update n + 1: wait(0) does not hold at all,
        // and wait(3) sends in update 4.
        ScriptPlayer player(b.script({b.value(1), b.wait(c.count), b.send(7), b.ret()}));
        EventLog log;
        player.subscribe(&log);
        runFrames(player, log, 40);
        if (c.sentInFrame == 0) {
            EXPECT_TRUE(log.entries.empty());
            // The -1 wait is read as a huge unsigned count, and each held update adds one to the
            // wait count.
            EXPECT_EQ(player.getWaitCount(), 40u);
        } else {
            ASSERT_EQ(log.entries.size(), 1u);
            EXPECT_EQ(log.entries[0].frame, c.sentInFrame);
            EXPECT_TRUE(player.isFinished());
        }
    }
}

TEST_F(ScriptPlayerTest, MarksLoopUntilTheConditionLetsThemGo) {
    // mark; n += 1; wait 1; if n < 3 (false skips the jump back); jump to mark; drop mark; send.
    ScriptPlayer player(b.script({
        b.op(ScriptPlayer::OP_PUSH_MARK),
        b.addLocal("n", b.value(1)),
        b.wait(1),
        b.condition(ScriptPlayer::OP_IF, b.getLocal("n"), dslib::CONDITION_LESS, b.value(3)),
        b.op(ScriptPlayer::OP_JUMP_TO_MARK),
        b.op(ScriptPlayer::OP_POP_MARK),
        b.send(9),
        b.op(ScriptPlayer::OP_JUMP_TO_MARK),  // no mark left: does nothing
        b.setLocal("after", b.value(1)),
        b.ret(),
    }));
    EventLog log;
    player.subscribe(&log);
    runFrames(player, log, 10);
    EXPECT_EQ(player.getLocalVar("n"), 3);
    EXPECT_EQ(player.getLocalVar("after"), 1);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].frame, 4);  // n grows in frames 1 to 3; frame 4 finds it at 3
}

TEST_F(ScriptPlayerTest, ConditionOperatorsCompareTwoExpressions) {
    struct Case {
        int32_t left;
        uint32_t op;
        int32_t right;
        int32_t result;
    } const cases[] = {
        {3, dslib::CONDITION_GREATER, 2, 1},      {-3, dslib::CONDITION_GREATER, 2, 0},
        {-3, dslib::CONDITION_LESS, 2, 1},        {2, dslib::CONDITION_LESS, 2, 0},
        {4, dslib::CONDITION_EQUAL, 4, 1},        {4, dslib::CONDITION_NOT_EQUAL, 4, 0},
        {1, dslib::CONDITION_AND, 0, 0},          {1, dslib::CONDITION_AND, -1, 1},
        {0, dslib::CONDITION_OR, 0, 0},           {0, dslib::CONDITION_OR, 5, 1},
        {-5, dslib::CONDITION_SUM, 5, 0},         {5, dslib::CONDITION_DIFFERENCE, 5, 0},
        {65536, dslib::CONDITION_PRODUCT, 65536, 0},  // the 32-bit product wraps to 0
        {3, dslib::CONDITION_PRODUCT, 2, 1},      {1, dslib::CONDITION_QUOTIENT, 2, 0},
        {-7, dslib::CONDITION_QUOTIENT, 2, 1},    {7, dslib::CONDITION_QUOTIENT, 0, 0},  // a zero divisor gives 0
        {1, 10, 1, 0},                            // an unknown operator is never true
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " op " + std::to_string(c.op) + " " + std::to_string(c.right));
        // The condition as an expression: its result lands in r and in the frame's condition.
        ScriptPlayer player(b.script({
            b.setLocal("r", b.condition(ScriptPlayer::OP_CONDITION, b.value(c.left), c.op, b.value(c.right))),
            b.op(ScriptPlayer::OP_ELSE),
            b.setLocal("elseSkipped", b.value(0)),
            b.ret(),
        }));
        player.setLocalVar("elseSkipped", 1);
        player.update(nullptr);
        EXPECT_EQ(player.getLocalVar("r"), c.result);
        EXPECT_EQ(player.getLocalVar("elseSkipped"), c.result);
        // The direct call gives the same result as a bool.
        EXPECT_EQ(player.evaluateCondition(b.value(c.left), static_cast<dslib::ConditionOperator>(c.op),
                                           b.value(c.right), nullptr),
                  c.result != 0);
    }
}

TEST_F(ScriptPlayerTest, IfSkipsOneCommandAndElseTheNext) {
    for (int32_t n : {1, 2}) {
        SCOPED_TRACE(n);
        // if n == 1: then := 1 else: otherwise := 1; always := 1
        ScriptPlayer player(b.script({
            b.condition(ScriptPlayer::OP_IF, b.getLocal("n"), dslib::CONDITION_EQUAL, b.value(1)),
            b.setLocal("then", b.value(1)),
            b.op(ScriptPlayer::OP_ELSE),
            b.setLocal("otherwise", b.value(1)),
            b.setLocal("always", b.value(1)),
            b.ret(),
        }));
        player.setLocalVar("n", n);
        player.update(nullptr);
        EXPECT_EQ(player.getLocalVar("then"), n == 1 ? 1 : 0);
        EXPECT_EQ(player.getLocalVar("otherwise"), n == 1 ? 0 : 1);
        EXPECT_EQ(player.getLocalVar("always"), 1);
    }
}

TEST_F(ScriptPlayerTest, TimersCountDownAtTheStartOfEachUpdate) {
    ScriptCommand const* done = b.number(ScriptPlayer::OP_TIMER_DONE, 4);
    // Frame 1: set timer 4 to 2 and look; later frames: look again.
    ScriptPlayer player(b.script({
        b.with(ScriptPlayer::OP_SET_TIMER, dslib::ScriptTimerArgs{4, 2}),
        b.op(ScriptPlayer::OP_PUSH_MARK),
        b.setLocal("done", done),
        b.wait(1),
        b.op(ScriptPlayer::OP_JUMP_TO_MARK),
    }));
    std::vector<int> seen;
    for (int frame = 0; frame < 4; ++frame) {
        player.update(nullptr);
        seen.push_back(player.getLocalVar("done"));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1}));

    // Deleting a timer, or loading a script, makes it unknown again (0).
    ScriptPlayer other(b.script({
        b.with(ScriptPlayer::OP_SET_TIMER, dslib::ScriptTimerArgs{4, 0}),
        b.setLocal("before", done),
        b.number(ScriptPlayer::OP_DELETE_TIMER, 4),
        b.number(ScriptPlayer::OP_DELETE_TIMER, 99),  // a missing timer: nothing
        b.setLocal("after", done),
        b.with(ScriptPlayer::OP_SET_TIMER, dslib::ScriptTimerArgs{5, 0}),
        b.ret(),
    }));
    other.update(nullptr);
    EXPECT_EQ(other.getLocalVar("before"), 1);
    EXPECT_EQ(other.getLocalVar("after"), 0);
    // The load drops timer 5, which was set just before, so it reads 0.
    other.load(b.script({b.setLocal("loaded", b.number(ScriptPlayer::OP_TIMER_DONE, 5)), b.ret()}));
    other.update(nullptr);
    EXPECT_EQ(other.getLocalVar("loaded"), 0);
}

TEST_F(ScriptPlayerTest, LocalVariablesBelongToOnePlayerAndGlobalsToAll) {
    ScriptPlayer first(b.script({
        b.setLocal("x", b.value(2)),
        b.addLocal("x", b.value(40)),
        b.with(ScriptPlayer::OP_SET_GLOBAL, dslib::ScriptAssignArgs{"g", b.value(10)}),
        b.with(ScriptPlayer::OP_ADD_GLOBAL, dslib::ScriptAssignArgs{"g", b.value(-3)}),
        b.ret(),
    }));
    ScriptPlayer second(b.script({
        b.setLocal("seenX", b.getLocal("x")),
        b.setLocal("seenG", b.with(ScriptPlayer::OP_GET_GLOBAL, dslib::ScriptNameArgs{"g"})),
        b.ret(),
    }));
    first.update(nullptr);
    second.update(nullptr);
    // x is 2 + 40 = 42 in the first player only. The global becomes 10 - 3 = 7 and is seen by the
    // second player.
    EXPECT_EQ(first.getLocalVar("x"), 42);
    EXPECT_EQ(second.getLocalVar("seenX"), 0);
    EXPECT_EQ(second.getLocalVar("seenG"), 7);
    EXPECT_EQ(ScriptPlayer::getGlobalVar("g"), 7);

    EXPECT_TRUE(first.isLocalVarSet("x"));
    first.unsetLocalVar("x");
    // Unsetting a name never set does nothing.
    first.unsetLocalVar("never");
    EXPECT_FALSE(first.isLocalVarSet("x"));
    EXPECT_EQ(first.getLocalVar("x"), 0);
    EXPECT_TRUE(second.isGlobalVarSet("g"));
    // Unsetting through one player removes the global for every player.
    second.unsetGlobalVar("g");
    EXPECT_FALSE(first.isGlobalVarSet("g"));
    EXPECT_EQ(ScriptPlayer::getGlobalVar("g"), 0);
}

TEST_F(ScriptPlayerTest, CallsRunAtOnceAndReturnToTheCaller) {
    Script sub = b.script({b.send(2), b.wait(1), b.send(3), b.ret()});
    // The call pushes the sub-script and runs it in the same update. Its wait holds the whole
    // player with two frames. Update 2 sends 3, returns and sends 4.
    ScriptPlayer player(b.script({b.send(1), b.call(sub), b.send(4), b.ret()}));
    EventLog log;
    player.subscribe(&log);
    log.frame = 1;
    player.update(nullptr);
    EXPECT_EQ(player.getStack().size(), 2u);
    log.frame = 2;
    player.update(nullptr);
    EXPECT_TRUE(player.isFinished());
    std::vector<EventLog::Entry> const expected = {{1, 1}, {1, 2}, {2, 3}, {2, 4}};
    EXPECT_EQ(log.entries, expected);
}

TEST_F(ScriptPlayerTest, ALoadReplacesTheStackAndWaitsOnlyAtTheFirstCommand) {
    Script next = b.script({b.send(5), b.ret()});
    struct Case {
        char const* name;
        Script script;
        int sentInFrame;
    } const cases[] = {
        // At index 0 of the only frame the new frame stands where the old one did: that update ends.
        {"first command", b.script({b.load(next)}), 2},
        {"later command", b.script({b.value(0), b.load(next)}), 1},
        {"inside a call", b.script({b.call(b.script({b.load(next)})), b.send(99), b.ret()}), 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptPlayer player(c.script);
        EventLog log;
        player.subscribe(&log);
        runFrames(player, log, 3);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0], (EventLog::Entry{c.sentInFrame, 5}));
        EXPECT_TRUE(player.isFinished());
    }
}

TEST_F(ScriptPlayerTest, JumpsOntoThemselvesWait) {
    struct Case {
        char const* name;
        Script script;
    } const cases[] = {
        {"restart at the first command", b.script({b.op(ScriptPlayer::OP_RESTART)})},
        {"move by minus one", b.script({b.value(0), b.number(ScriptPlayer::OP_MOVE, -1)})},
        {"jump to a mark on itself",
         b.script({b.op(ScriptPlayer::OP_PUSH_MARK), b.op(ScriptPlayer::OP_JUMP_TO_MARK)})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptPlayer player(c.script);
        for (uint32_t i = 1; i <= 3; ++i) {
            player.update(nullptr);
            EXPECT_EQ(player.getWaitCount(), i);
        }
        EXPECT_FALSE(player.isFinished());
    }

    // A forward move skips commands.
    ScriptPlayer skipper(b.script({b.number(ScriptPlayer::OP_MOVE, 2), b.setLocal("a", b.value(1)),
                                   b.setLocal("b", b.value(1)), b.setLocal("c", b.value(1)), b.ret()}));
    skipper.update(nullptr);
    EXPECT_EQ(skipper.getLocalVar("a") + skipper.getLocalVar("b"), 0);
    EXPECT_EQ(skipper.getLocalVar("c"), 1);
}

TEST_F(ScriptPlayerTest, RandomNumbersStayBelowTheirLimitAndCoverIt) {
    ScriptPlayer player(b.script({b.op(ScriptPlayer::OP_PUSH_MARK), b.setLocal("r", b.number(ScriptPlayer::OP_RANDOM, 6)),
                                  b.wait(1), b.op(ScriptPlayer::OP_JUMP_TO_MARK)}));
    ScriptPlayer twin(b.script({b.op(ScriptPlayer::OP_PUSH_MARK), b.setLocal("r", b.number(ScriptPlayer::OP_RANDOM, 6)),
                                b.wait(1), b.op(ScriptPlayer::OP_JUMP_TO_MARK)}));
    std::vector<int> counts(6, 0);
    for (int i = 0; i < 600; ++i) {
        player.update(nullptr);
        twin.update(nullptr);
        int32_t const value = player.getLocalVar("r");
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 6);
        ++counts[static_cast<size_t>(value)];
        // Every player starts from the same seed, so two players draw the same sequence.
        EXPECT_EQ(twin.getLocalVar("r"), value) << "every player starts from the same seed";
    }
    for (int count : counts) {
        // Each of the six values is expected more than 50 times out of 600 draws.
        EXPECT_GT(count, 50);
    }

    // Without a limit the whole upper word comes out.
    ScriptPlayer wide(b.script({b.op(ScriptPlayer::OP_PUSH_MARK), b.setLocal("r", b.number(ScriptPlayer::OP_RANDOM, 0)),
                                b.wait(1), b.op(ScriptPlayer::OP_JUMP_TO_MARK)}));
    std::set<uint32_t> seen;
    bool highBit = false;
    for (int i = 0; i < 64; ++i) {
        wide.update(nullptr);
        uint32_t const value = static_cast<uint32_t>(wide.getLocalVar("r"));
        seen.insert(value);
        highBit = highBit || (value & 0x80000000u) != 0;
    }
    EXPECT_GT(seen.size(), 60u);
    EXPECT_TRUE(highBit);
}

TEST_F(ScriptPlayerTest, PrintWritesTheTextAndALineEnd) {
    char const* text = "hello from a script";
    ScriptPlayer player(b.script({b.with(ScriptPlayer::OP_PRINT, text), b.ret()}));
    ::testing::internal::CaptureStdout();
    player.update(nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("hello from a script\n"), std::string::npos);
}

// Null entries, commands without an argument record, a CALL without a script and unknown ops 21
// and 200 are passed over. The run still reaches the end.
TEST_F(ScriptPlayerTest, NullEntriesMissingArgumentsAndEmptyStacksDoNothing) {
    ScriptPlayer player(b.script({
        nullptr,
        b.command(ScriptPlayer::OP_VALUE),  // no argument record
        b.command(ScriptPlayer::OP_SET_LOCAL),
        b.command(ScriptPlayer::OP_WAIT),
        b.command(ScriptPlayer::OP_CALL),  // a null script is not pushed
        b.op(21),
        b.op(200),
        b.setLocal("reached", b.value(1)),
        b.ret(),
    }));
    player.setAccumulator(77);
    player.update(nullptr);
    EXPECT_EQ(player.getLocalVar("reached"), 1);
    // The last value(1) inside the set leaves the accumulator at 1, replacing the preset 77.
    EXPECT_EQ(player.getAccumulator(), 1);
    EXPECT_TRUE(player.isFinished());

    // Stack operations on an empty stack.
    player.pop();
    player.advance();
    player.pushScriptCounter();
    player.setTopScriptCounter();
    player.evaluate(b.ret(), nullptr);
    player.load(nullptr);
    EXPECT_TRUE(player.isFinished());
    player.update(nullptr);
}

TEST_F(ScriptPlayerTest, AListenerMayDeleteThePlayerWhileItsFrameRuns) {
    // The send runs as a command and as the left side of a condition.
    struct Case {
        char const* name;
        bool inCondition;
    } const cases[] = {{"command", false}, {"condition", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptCommand const* send = b.send(1);
        ScriptCommand const* first =
            c.inCondition ? b.condition(ScriptPlayer::OP_IF, send, dslib::CONDITION_EQUAL, b.value(0)) : send;
        auto* player = new ScriptPlayer(b.script({first, b.send(2), b.ret()}));
        EventLog log;
        EventLog later;
        player->subscribe(&later);
        // Listeners are called newest first, so deleting the player in `log` keeps `later` from
        // ever hearing the send.
        player->subscribe(&log);  // newest first: this one runs before `later`
        log.action = [&](dslib::ScriptEvent const&) {
            delete player;
            player = nullptr;
        };
        player->update(nullptr);
        EXPECT_EQ(player, nullptr);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_TRUE(later.entries.empty()) << "the send ends with its sender";
        // Deleting the player leaves the listener with no senders.
        EXPECT_TRUE(log.getSenders().empty());
    }

    // A listener that reloads the player: the frame goes on with the new script.
    ScriptPlayer player(b.script({b.value(0), b.send(1), b.send(99), b.ret()}));
    EventLog log;
    player.subscribe(&log);
    Script replacement = b.script({b.send(2), b.ret()});
    // Reloading from inside the send lets the same update go on with the new script, so send(99)
    // never runs.
    log.action = [&](dslib::ScriptEvent const& event) {
        if (event.code == 1) {
            player.load(replacement);
        }
    };
    player.update(nullptr);
    // The updates run without runFrames, so log.frame stays at its starting value of 0 in both
    // entries.
    std::vector<EventLog::Entry> const expected = {{0, 1}, {0, 2}};
    EXPECT_EQ(log.entries, expected);
    EXPECT_TRUE(player.isFinished());
}

} // namespace
