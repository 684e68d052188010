/*
 * Tests fsm::StateMachine through a Recorder that writes every state hook, every transition action
 * and the machine's transition callback into one string log, so that the order of calls can be
 * compared as a whole. The Machine fixture builds idle (allowed to go to walk, with an action),
 * walk (allowed to go to idle, without one) and run (no transitions). The tests cover start,
 * update and terminate, the order of a change, checked transitions, unknown names, refused adds
 * and validation. Each Recorder is declared before its machine, so it is built first and destroyed
 * last, and the log still exists when the machine's destructor exits its current state.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dslib/fsm/StateMachine.h"

using fsm::State;
using fsm::StateMachine;

namespace {

// Records every callback of the machine and of its states in one log.
class Recorder {
public:
    // The delegate is bound to this, so the Recorder must outlive any machine that holds the
    // callback.
    StateMachine::TransitionCallback callback() { return fastdelegate::MakeDelegate(this, &Recorder::transition); }

    // A state whose enter, update and exit write "<name>.enter" and so on.
    State* state(std::string const& name) {
        // Each Hooks is heap-held, so the address a delegate points at stays fixed when the vector
        // grows.
        hooks.push_back(std::make_unique<Hooks>(Hooks{name, this}));
        Hooks* h = hooks.back().get();
        // The Recorder does not keep the State it creates with new. The tests wrap the states that
        // addState refuses in unique_ptr.
        return new State(name, fastdelegate::MakeDelegate(h, &Hooks::enter), fastdelegate::MakeDelegate(h, &Hooks::update),
                         fastdelegate::MakeDelegate(h, &Hooks::exit));
    }
    State::Callback action(std::string const& text) {
        hooks.push_back(std::make_unique<Hooks>(Hooks{text, this}));
        return fastdelegate::MakeDelegate(hooks.back().get(), &Hooks::act);
    }

    std::vector<std::string> log;

private:
    struct Hooks {
        std::string name;
        Recorder* owner;
        void enter() { owner->log.push_back(name + ".enter"); }
        void update() { owner->log.push_back(name + ".update"); }
        void exit() { owner->log.push_back(name + ".exit"); }
        void act() { owner->log.push_back(name); }
    };

    // from is empty when no state was current, for example "cb(,idle)" on start.
    void transition(std::string const& from, std::string const& to) { log.push_back("cb(" + from + "," + to + ")"); }

    std::vector<std::unique_ptr<Hooks>> hooks;
};

class Machine : public ::testing::Test {
protected:
    // idle -> walk (with an action), walk -> idle; run declares nothing.
    void SetUp() override {
        State* idle = rec.state("idle");
        idle->addTransitionTo("walk", rec.action("idle->walk"));
        // addState returns the state it accepted and nullptr when it refuses one.
        ASSERT_EQ(machine.addState(idle), idle);
        State* walk = rec.state("walk");
        // An empty Callback makes idle an allowed target without an action, so a change there logs
        // no action line.
        walk->addTransitionTo("idle", State::Callback());
        ASSERT_EQ(machine.addState(walk), walk);
        ASSERT_NE(machine.addState(rec.state("run")), nullptr);
    }

    Recorder rec;
    StateMachine machine{"test", rec.callback()};
};

} // namespace

TEST_F(Machine, StartCallsTheCallbackFromNoStateAndTerminateSkipsIt) {
    // Before start, a change runs no hooks and no callback.
    machine.setState("walk", fsm::DONT_CHECK_TRANSITION); // before start: nothing
    EXPECT_TRUE(rec.log.empty());
    machine.start("idle");
    machine.update();
    machine.terminate();
    machine.update(); // stopped: nothing
    // terminate exits idle without calling the callback, keeps idle as the previous state and
    // stops later updates.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"cb(,idle)", "idle.enter", "idle.update", "idle.exit"}));
    EXPECT_EQ(machine.getCurrentState(), nullptr);
    EXPECT_EQ(machine.getPreviousState(), machine.getState("idle"));
}

TEST_F(Machine, ChangesFollowExitCallbackActionEnter) {
    machine.start("idle");
    rec.log.clear();
    machine.setState("walk", fsm::CHECK_TRANSITION);
    // A change always runs exit, then the callback, then the source state's action for the target,
    // then enter.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"idle.exit", "cb(idle,walk)", "idle->walk", "walk.enter"}));
    EXPECT_EQ(machine.getPreviousState(), machine.getState("idle"));

    // A state may change to itself: exited and entered again; walk has no action for walk.
    rec.log.clear();
    machine.setState("walk", fsm::DONT_CHECK_TRANSITION);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"walk.exit", "cb(walk,walk)", "walk.enter"}));
}

TEST_F(Machine, CheckedChangesNeedAnAllowedTarget) {
    struct Case {
        char const* what;
        fsm::CheckTransition check;
        bool checking;
        bool changes;
    };
    // A checked change to a target idle does not list is refused. An unchecked change, or a
    // checked one with checking switched off, goes through.
    for (Case tc : {Case{"checked, not listed", fsm::CHECK_TRANSITION, true, false},
                    Case{"unchecked", fsm::DONT_CHECK_TRANSITION, true, true},
                    Case{"checking off", fsm::CHECK_TRANSITION, false, true}}) {
        SCOPED_TRACE(tc.what);
        // A fresh Recorder and machine for each case, declared in this order so local outlives m.
        Recorder local;
        StateMachine m("m", local.callback());
        State* idle = local.state("idle");
        idle->addTransitionTo("walk", State::Callback());
        m.addState(idle);
        m.addState(local.state("run"));
        m.setCheckTransitions(tc.checking);
        m.start("idle");
        m.setState("run", tc.check);
        EXPECT_EQ(m.getCurrentState(), m.getState(tc.changes ? "run" : "idle"));
    }
}

TEST_F(Machine, UnknownNamesNeverLeaveButStartStops) {
    machine.start("idle");
    rec.log.clear();
    // An unknown target is dropped before anything runs, so the current state is kept.
    machine.setState("swim", fsm::DONT_CHECK_TRANSITION);
    EXPECT_TRUE(rec.log.empty());
    EXPECT_EQ(machine.getCurrentState(), machine.getState("idle"));

    // start with an unknown name still exits the current state and calls the callback with that
    // name, then leaves no current state.
    machine.start("swim");
    EXPECT_EQ(rec.log, (std::vector<std::string>{"idle.exit", "cb(idle,swim)"}));
    EXPECT_EQ(machine.getCurrentState(), nullptr);
    machine.setState("idle", fsm::DONT_CHECK_TRANSITION); // stopped: ignored
    EXPECT_EQ(machine.getCurrentState(), nullptr);
}

TEST_F(Machine, AddStateRefusesDuplicatesAndTheEmptyName) {
    std::unique_ptr<State> twin(rec.state("idle"));
    // A second state with an existing name is refused, and so are a state with the empty name and
    // a null pointer.
    EXPECT_EQ(machine.addState(twin.get()), nullptr);
    std::unique_ptr<State> nameless(rec.state(fsm::noStateID));
    EXPECT_EQ(machine.addState(nameless.get()), nullptr);
    EXPECT_EQ(machine.addState(nullptr), nullptr);
    EXPECT_NE(machine.getState("idle"), twin.get());

    // The first action given for a target stays; the target is listed once.
    State* idle = const_cast<State*>(machine.getState("idle"));
    idle->addTransitionTo("walk", rec.action("second action"));
    EXPECT_EQ(idle->getTransitions().size(), 1u);
    machine.start("idle");
    rec.log.clear();
    machine.setState("walk", fsm::CHECK_TRANSITION);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"idle.exit", "cb(idle,walk)", "idle->walk", "walk.enter"}));
}

TEST(MachineValidation, EveryTargetMustNameAState) {
    // rec is declared first, so it is still alive when the machine's destructor exits b after the
    // checks.
    Recorder rec;
    StateMachine machine("v", StateMachine::TransitionCallback());
    // A machine with no states does not validate.
    EXPECT_FALSE(machine.validate()); // empty
    State* a = rec.state("a");
    a->addTransitionTo("b", State::Callback());
    machine.addState(a);
    // a lists b, which is not a state yet, so validation fails and isValid stays false.
    EXPECT_FALSE(machine.validate());
    EXPECT_FALSE(machine.isValid());
    machine.addState(rec.state("b"));
    EXPECT_FALSE(machine.isValid()); // an add clears it
    EXPECT_TRUE(machine.validate());

    // Without a callback a change still runs exit and enter; the destructor exits the current state.
    machine.start("a");
    machine.setState("b", fsm::CHECK_TRANSITION);
    // With an empty callback there are no "cb" lines, but the hooks still run in change order.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a.enter", "a.exit", "b.enter"}));
}
