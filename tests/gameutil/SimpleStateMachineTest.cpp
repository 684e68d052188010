// The table-driven state machine: which requests it accepts, what the owner's delegates see and when,
// leaving a state by its operation or on request, substitutions by the default state, and changes
// made from inside the owner's own callbacks.
#include "game/util/SimpleStateMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace game::ssmachine;
// The machine's marker for no state. where() prints it as -1 after the int cast, as in "(-1,-1)".
constexpr unsigned kNone = SimpleStateMachine::kNoState;

// An owner as the game's characters and pages build one. States 0 to 4 are valid with operations;
// state 5 is valid without one; 9 is unknown. Every delegate call is logged with the machine's
// current and previous state at the time of the call.
struct OwnerConfig {
    // Each row lists the states that may follow its key. Having a row is what makes a state valid,
    // even an empty one like 3.
    std::map<unsigned, std::vector<unsigned>> allowed{
        {0, {1, 2}}, {1, {0, 2, 5}}, {2, {0, 3}}, {3, {}}, {4, {0}}, {5, {0}}};
    // These are successors used when a state is left by exitState. States 3 and 4 have no row and
    // fall to defaultState.
    std::map<unsigned, unsigned> defaultNext{{0, 1}, {1, 2}, {2, 5}};
    unsigned defaultState = 4;
};

class Owner {
public:
    using Config = OwnerConfig;

    explicit Owner(const Config& config = Config())
    {
        AllowedTransitionMap allowed(config.allowed.begin(), config.allowed.end());
        StateOpMap ops;
        // Only states 0 to 4 get an operation, so 5 is valid but never verified.
        for (unsigned s = 0; s <= 4; ++s) {
            ops[s] = opFor(s);
        }
        DefaultNextStateMap next(config.defaultNext.begin(), config.defaultNext.end());
        machine = std::make_unique<SimpleStateMachine>(
            allowed, ops, next, DecisionDelegate(this, &Owner::stateTransDecisionHandler),
            TransitionDelegate(this, &Owner::stateTransitionHandler), config.defaultState);
        // These are read after the machine is built. The first test expects all three to be 0, so
        // the machine's constructor leaves the passed tables empty.
        leftAllowed = allowed.size();
        leftOps = ops.size();
        leftNext = next.size();
    }

    std::unique_ptr<SimpleStateMachine> machine;
    size_t leftAllowed = 0, leftOps = 0, leftNext = 0;

    std::vector<std::string> log;
    std::map<unsigned, StateStatusId> status;           // per state; running when absent
    std::map<unsigned, unsigned> decisions;             // planned -> decided
    std::map<unsigned, TransResult> results;            // per entered state; TR_OK when absent
    std::map<unsigned, uint32_t> interruptible;         // flag each entered state sets; 1 when absent
    std::map<unsigned, std::function<void()>> onEnter;  // extra action in the transition handler
    std::map<unsigned, std::function<void()>> onRun;    // extra action in the state's operation

    // The machine entered the first state and the log was cleared.
    void start(unsigned first)
    {
        ASSERT_TRUE(machine->setState(first, ER_NORMAL));
        log.clear();
    }

private:
    std::string where() const
    {
        return "(" + std::to_string(static_cast<int>(machine->m_curState)) + "," +
               std::to_string(static_cast<int>(machine->m_prevState)) + ")";
    }

    // Any state above 3 maps to op4, but the constructor asks only for 0 to 4.
    StateOp opFor(unsigned state)
    {
        switch (state) {
        case 0: return StateOp(this, &Owner::op0);
        case 1: return StateOp(this, &Owner::op1);
        case 2: return StateOp(this, &Owner::op2);
        case 3: return StateOp(this, &Owner::op3);
        default: return StateOp(this, &Owner::op4);
        }
    }
    StateStatusId op0() { return run(0); }
    StateStatusId op1() { return run(1); }
    StateStatusId op2() { return run(2); }
    StateStatusId op3() { return run(3); }
    StateStatusId op4() { return run(4); }

    // The extra action runs before the status is returned. An operation can therefore change state
    // and then report done, which the machine applies to whatever state is current by then.
    StateStatusId run(unsigned state)
    {
        log.push_back("op" + std::to_string(state) + where());
        if (onRun.count(state)) onRun[state]();
        auto it = status.find(state);
        return it == status.end() ? SS_RUNNING : it->second;
    }

    // An unlisted planned state is returned unchanged, so by default the decision delegate accepts
    // every request.
    unsigned stateTransDecisionHandler(unsigned planned)
    {
        log.push_back("decide" + std::to_string(planned) + where());
        auto it = decisions.find(planned);
        return it == decisions.end() ? planned : it->second;
    }

    // The handler sets the interruptible flag on each entry, 1 unless configured. Tests that need
    // another flag overwrite it after start.
    TransResult stateTransitionHandler(unsigned state)
    {
        log.push_back("enter" + std::to_string(state) + where());
        auto flag = interruptible.find(state);
        machine->m_isInterruptible = flag == interruptible.end() ? 1 : flag->second;
        if (onEnter.count(state)) onEnter[state]();
        auto it = results.find(state);
        return it == results.end() ? TR_OK : it->second;
    }
};

using Log = std::vector<std::string>;

TEST(SimpleStateMachine, ConstructionTakesTheTablesAndEntersNothing)
{
    Owner owner;
    SimpleStateMachine& m = *owner.machine;
    EXPECT_EQ(owner.leftAllowed, 0u);
    EXPECT_EQ(owner.leftOps, 0u);
    EXPECT_EQ(owner.leftNext, 0u);
    EXPECT_EQ(m.m_allowedTransitions.size(), 6u);
    EXPECT_EQ(m.m_stateOps.size(), 5u);
    EXPECT_EQ(m.m_defaultNextStates.size(), 3u);
    EXPECT_EQ(m.m_curState, kNone);
    EXPECT_EQ(m.m_prevState, kNone);
    EXPECT_EQ(m.m_isInterruptible, 0u);
    EXPECT_EQ(m.m_defaultState, 4u);
    EXPECT_EQ(m.m_name, "");

    // isStateValid checks for a row; isStateOpVerified checks for an operation.
    EXPECT_TRUE(m.isStateValid(3));  // an empty row still makes a state valid
    EXPECT_TRUE(m.isStateValid(5));
    EXPECT_FALSE(m.isStateValid(9));
    EXPECT_TRUE(m.isStateOpVerified(3));
    EXPECT_FALSE(m.isStateOpVerified(5));
    EXPECT_FALSE(m.isStateOpVerified(9));

    // Without a current state nothing runs and nothing can be left.
    m.update();
    EXPECT_EQ(m.exitState(), TR_FAILED);
    EXPECT_FALSE(m.exitCurState(ER_FORCED));
    EXPECT_EQ(m.m_curState, kNone);
    EXPECT_TRUE(owner.log.empty());
}

TEST(SimpleStateMachine, FirstStateIsAcceptedWithoutFlagOrRowWhenValidAndOperated)
{
    const struct {
        unsigned state;
        bool accepted;
    } cases[] = {{0, true}, {3, true}, {4, true}, {5, false}, {9, false}};
    for (const auto& c : cases) {
        Owner owner;
        EXPECT_EQ(owner.machine->setState(c.state, ER_NORMAL), c.accepted) << c.state;
        if (c.accepted) {
            EXPECT_EQ(owner.machine->m_curState, c.state);
            EXPECT_EQ(owner.machine->m_prevState, kNone);
            EXPECT_EQ(owner.log, (Log{"decide" + std::to_string(c.state) + "(-1,-1)",
                                      "enter" + std::to_string(c.state) + "(" + std::to_string(c.state) + ",-1)"}));
        } else {
            EXPECT_EQ(owner.machine->m_curState, kNone);
            EXPECT_TRUE(owner.log.empty());
        }
    }
}

TEST(SimpleStateMachine, LaterRequestsFollowTheFlagAndTheAllowedRow)
{
    const struct {
        const char* what;
        unsigned from;
        uint32_t flag;
        uint32_t request;
        unsigned to;
        bool accepted;
    } cases[] = {
        {"allowed, interruptible", 0, 1, ER_NORMAL, 2, true},
        {"allowed, not interruptible", 0, 0, ER_NORMAL, 2, false},
        {"allowed, not interruptible, forced", 0, 0, ER_FORCED, 2, true},
        {"any non-zero request skips the flag", 0, 0, 7, 1, true},
        {"flag other than 1 is not interruptible", 0, 2, ER_NORMAL, 1, false},
        {"not in the row", 0, 1, ER_NORMAL, 3, false},
        {"not in the row, forced", 0, 1, ER_FORCED, 4, false},
        {"empty row refuses everything", 3, 1, ER_FORCED, 0, false},
        {"to itself only when listed", 2, 1, ER_FORCED, 2, false},
        {"allowed but without an operation", 1, 1, ER_FORCED, 5, false},
        {"unknown state", 1, 1, ER_FORCED, 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Owner owner;
        owner.start(c.from);
        // This overrides the 1 that the transition handler set while entering the starting state.
        owner.machine->m_isInterruptible = c.flag;
        const bool result = owner.machine->setState(c.to, static_cast<ExitRequestType>(c.request));
        EXPECT_EQ(result, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(owner.machine->m_curState, c.to);
            // setState copies the old current state into previous before asking the decision
            // delegate, so decide logs (from,from).
            EXPECT_EQ(owner.machine->m_prevState, c.from);
            // In setState the handler already sees the new state as current.
            EXPECT_EQ(owner.log, (Log{"decide" + std::to_string(c.to) + "(" + std::to_string(c.from) + "," +
                                          std::to_string(c.from) + ")",
                                      "enter" + std::to_string(c.to) + "(" + std::to_string(c.to) + "," +
                                          std::to_string(c.from) + ")"}));
        } else {
            EXPECT_EQ(owner.machine->m_curState, c.from);
            // A refusal changes nothing: previous stays kNone from the first entry and the flag is
            // untouched.
            EXPECT_EQ(owner.machine->m_prevState, kNone);
            EXPECT_EQ(owner.machine->m_isInterruptible, c.flag);
            EXPECT_TRUE(owner.log.empty()) << "no delegate runs on a refusal";
        }
    }
}

TEST(SimpleStateMachine, DecisionReplacesTheRequestedStateAndSetStateReportsIt)
{
    Owner owner;
    owner.decisions[2] = 3;
    // The decided state need not be in 0's row {1, 2}; only the requested 2 was checked. setState
    // returns false because it ended somewhere other than 2.
    owner.results[3] = TR_FAILED;  // ignored by setState
    owner.start(0);
    EXPECT_FALSE(owner.machine->setState(2, ER_NORMAL));
    EXPECT_EQ(owner.machine->m_curState, 3u);
    EXPECT_EQ(owner.machine->m_prevState, 0u);
    EXPECT_EQ(owner.log, (Log{"decide2(0,0)", "enter3(3,0)"}));
}

TEST(SimpleStateMachine, UpdateRunsTheOperationAndLeavesADoneStateAtOnce)
{
    Owner owner;
    // The operation runs each update while it answers running. The flag plays no part when the
    // state finishes.
    owner.interruptible[0] = 0;  // a finished state is left even when not interruptible
    owner.start(0);
    owner.machine->update();
    owner.machine->update();
    EXPECT_EQ(owner.machine->m_curState, 0u);
    EXPECT_EQ(owner.log, (Log{"op0(0,-1)", "op0(0,-1)"}));

    owner.log.clear();
    owner.status[0] = SS_DONE;
    owner.machine->update();
    EXPECT_EQ(owner.machine->m_curState, 1u);
    EXPECT_EQ(owner.machine->m_prevState, 0u);
    // exitState: both handlers still see the state being left.
    EXPECT_EQ(owner.log, (Log{"op0(0,-1)", "decide1(0,-1)", "enter1(0,-1)"}));

    owner.log.clear();
    // exitState does not call the new state's operation.
    owner.machine->update();  // the new state's operation runs next frame, not in the same update
    EXPECT_EQ(owner.log, (Log{"op1(1,0)"}));
}

TEST(SimpleStateMachine, ExitStateChoosesTheSuccessorAndReportsSubstitutions)
{
    const struct {
        const char* what;
        unsigned from;
        std::map<unsigned, unsigned> decisions;
        TransResult handlerResult;  // of the state finally entered
        unsigned expectedState;
        TransResult expectedResult;
    } cases[] = {
        {"default-next row", 0, {}, TR_OK, 1, TR_OK},
        {"default-next row, handler fails", 0, {}, TR_FAILED, 1, TR_FAILED},
        {"no row: the default state", 3, {}, TR_OK, 4, TR_OK},
        {"no row: the default state, handler's answer", 3, {}, TR_FALLBACK, 4, TR_FALLBACK},
        {"successor without an operation", 2, {}, TR_OK, 4, TR_FALLBACK},
        {"successor without an operation, handler fails", 2, {}, TR_FAILED, 4, TR_FAILED},
        {"decision to another operated state", 0, {{1, 3}}, TR_OK, 3, TR_OK},
        {"decision to a state without an operation", 0, {{1, 5}}, TR_OK, 4, TR_FALLBACK},
        {"decision to an unknown state", 0, {{1, 9}}, TR_OK, 4, TR_FALLBACK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Owner owner;
        owner.decisions = c.decisions;
        // The handler's answer is set for the state the case expects to be entered, whichever
        // route leads there.
        owner.results[c.expectedState] = c.handlerResult;
        owner.start(c.from);
        EXPECT_EQ(owner.machine->exitState(), c.expectedResult);
        EXPECT_EQ(owner.machine->m_curState, c.expectedState);
        EXPECT_EQ(owner.machine->m_prevState, c.from);
        // Each case logs exactly one decide and one enter. When a successor is replaced, the
        // decision delegate is asked about the replacement.
        ASSERT_EQ(owner.log.size(), 2u);
        EXPECT_EQ(owner.log[1], "enter" + std::to_string(c.expectedState) + "(" + std::to_string(c.from) + ",-1)");
    }
}

TEST(SimpleStateMachine, DefaultStateIsEnteredEvenWithoutAnOperation)
{
    Owner::Config config;
    config.defaultState = 5;
    // 0's successor 9 is unknown, so the machine falls back to state 5, which has a row but no
    // operation.
    config.defaultNext = {{0, 9}};
    Owner owner(config);
    owner.start(0);
    EXPECT_EQ(owner.machine->exitState(), TR_FALLBACK);
    EXPECT_EQ(owner.machine->m_curState, 5u);
    owner.log.clear();
    // Without an operation, update neither calls anything nor leaves the state, so the machine
    // rests in 5 until asked.
    owner.machine->update();  // no operation to call: the frame is skipped
    EXPECT_TRUE(owner.log.empty());
    EXPECT_EQ(owner.machine->m_curState, 5u);
}

TEST(SimpleStateMachine, ExitCurStateHonoursTheFlagAndSucceedsOnlyOnOk)
{
    const struct {
        unsigned from;
        uint32_t flag;
        uint32_t request;
        bool result;
        unsigned state;
    } cases[] = {
        {0, 1, ER_NORMAL, true, 1},
        {0, 0, ER_NORMAL, false, 0},
        {0, 0, ER_FORCED, true, 1},
        {0, 0, 2, false, 0},  // only the forced request overrides here
        {2, 1, ER_NORMAL, false, 4},  // fallback: the state changed, the answer is still false
    };
    for (const auto& c : cases) {
        Owner owner;
        owner.start(c.from);
        owner.machine->m_isInterruptible = c.flag;
        EXPECT_EQ(owner.machine->exitCurState(static_cast<ExitRequestType>(c.request)), c.result)
            << c.from << " " << c.flag << " " << c.request;
        EXPECT_EQ(owner.machine->m_curState, c.state);
    }
}

TEST(SimpleStateMachine, TransitionHandlerThatChangesStateAgainWins)
{
    // Entering 1 moves straight on to 2, as a talk-in that has nothing to show would.
    Owner owner;
    // The nested setState runs inside the outer one's handler. The outer call then sees current
    // state 2, not 1, and reports false.
    owner.onEnter[1] = [&owner] { EXPECT_TRUE(owner.machine->setState(2, ER_FORCED)); };
    owner.start(0);
    EXPECT_FALSE(owner.machine->setState(1, ER_NORMAL)) << "the machine did not end up in 1";
    EXPECT_EQ(owner.machine->m_curState, 2u);
    EXPECT_EQ(owner.machine->m_prevState, 1u);
    // In the nested decide, current and previous are both 1, because previous was overwritten with
    // 1 before asking.
    EXPECT_EQ(owner.log, (Log{"decide1(0,0)", "enter1(1,0)", "decide2(1,1)", "enter2(2,1)"}));
}

TEST(SimpleStateMachine, ChangesMadeInsideExitStateHandlersAreOverwritten)
{
    // exitState settles current and previous after its handler: a change made inside it is lost.
    Owner owner;
    // The nested change happens, but exitState then writes 1 and 0 back after its handler returns.
    owner.onEnter[1] = [&owner] { owner.machine->setState(2, ER_FORCED); };
    owner.start(0);
    EXPECT_EQ(owner.machine->exitState(), TR_OK);
    EXPECT_EQ(owner.machine->m_curState, 1u);
    EXPECT_EQ(owner.machine->m_prevState, 0u);
}

TEST(SimpleStateMachine, OperationMayChangeStateBeforeReportingDone)
{
    Owner owner;
    owner.start(0);
    // State 0's operation jumps to 2 and reports done: the machine then leaves 2, not 0.
    owner.onRun[0] = [&owner] { EXPECT_TRUE(owner.machine->setState(2, ER_NORMAL)); };
    owner.status[0] = SS_DONE;
    owner.machine->update();
    EXPECT_EQ(owner.machine->m_curState, 4u) << "2's successor 5 has no operation: the default state";
    EXPECT_EQ(owner.machine->m_prevState, 2u);
    EXPECT_EQ(owner.log, (Log{"op0(0,-1)", "decide2(0,0)", "enter2(2,0)", "decide4(2,0)", "enter4(2,0)"}));
}

TEST(SimpleStateMachine, WorksWithoutDelegates)
{
    AllowedTransitionMap allowed{{0, {1}}, {1, {}}};
    int runs = 0;
    struct Counter {
        int* runs;
        StateStatusId done()
        {
            ++*runs;
            return SS_DONE;
        }
    } counter{&runs};
    StateOpMap ops{{0, StateOp(&counter, &Counter::done)}, {1, StateOp(&counter, &Counter::done)}};
    DefaultNextStateMap next{{0, 1}};
    // Empty delegates are skipped. Each requested or default state is entered as computed, and
    // exitState still follows the tables.
    SimpleStateMachine m(allowed, ops, next, DecisionDelegate(), TransitionDelegate(), 0);
    m.m_name = "plain";
    EXPECT_TRUE(m.setState(0, ER_NORMAL));
    m.update();
    EXPECT_EQ(m.m_curState, 1u);
    EXPECT_EQ(m.m_prevState, 0u);
    // Each update runs the current operation, which always answers done. The machine goes 0 to 1
    // on the first update and 1 to default 0 on the second, running the operation twice.
    m.update();  // 1 has no row of default-next: the default state 0
    EXPECT_EQ(m.m_curState, 0u);
    EXPECT_EQ(runs, 2);
}

}  // namespace
