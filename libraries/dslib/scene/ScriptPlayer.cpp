/*
 * Runs scripts as a stack of frames, each a command array with its own counter, plus an
 * accumulator that commands write and conditions, assignments and waits read. Each update ticks
 * the timers down and then runs commands from the top frame until one leaves its counter where it
 * found it, which is how waits stall across ticks. Guards chain every nested run, so a command
 * that destroys the player makes each caller return without touching it. Local variables and
 * timers belong to one player, while global variables are shared by all players. Input arrives
 * through the input subscription and is blanked while a question dialog is shown.
 */
#include "dslib/scene/ScriptPlayer.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/FLCPlayer.h"
#include "dslib/input/Input.h"
#include "dslib/scene/Object.h"
#include "dslib/ui/QuestionDialog.h"
#include "sdk/fx.h"
#include "sdk/os.h"

namespace dslib {

// Shared by every player, so OP_SET_GLOBAL in one script is seen by OP_GET_GLOBAL in any other.
std::map<std::string, int> ScriptPlayer::ms_globalVariables;

// One run on this player (a frame or an expression): the player's destructor clears `alive`, and
// the watch tells when the run's object was destroyed.
struct ScriptPlayer::Guard {
    // Links itself at the head of the player's guard chain, so nested runs (an expression inside a
    // frame) form a list that the destructor can walk.
    Guard(ScriptPlayer* player, Object* object) : m_player(player), outer(player->m_pGuards), watch(object) {
        player->m_pGuards = this;
    }
    // Unlinks only while the player still exists; once the player is gone, m_player must not be
    // used.
    ~Guard() {
        if (alive) {
            m_player->m_pGuards = outer;
        }
    }
    Guard(Guard const&) = delete;
    Guard& operator=(Guard const&) = delete;

    // Nulls the run's object pointer once the object is gone.
    void forgetGone(Object*& object) const {
        if (watch.gone()) {
            object = nullptr;
        }
    }

    ScriptPlayer* m_player;
    Guard* outer;
    // Cleared by ~ScriptPlayer for each guard in the chain. Callers test it after every evaluate
    // and return at once when it is false.
    bool alive = true;
    Object::Watch watch;
};

namespace {

// Views the command's untyped argument pointer as the opcode's argument record; the caller must
// name the type that belongs to the opcode.
template <typename T>
T const* args(ScriptCommand const* command) {
    return static_cast<T const*>(command->arguments);
}

// Adds through unsigned arithmetic, giving two's-complement wraparound without signed overflow:
// wrapAdd(INT32_MAX, 1) gives INT32_MIN.
int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Arithmetic operators are true when their result is non-zero, so SUM of 3 and -3 is false, and
// the product is taken modulo 2^32. An unknown operator is false.
bool compare(int32_t left, uint32_t op, int32_t right) {
    switch (op) {
    case CONDITION_GREATER:
        return left > right;
    case CONDITION_LESS:
        return left < right;
    case CONDITION_EQUAL:
        return left == right;
    case CONDITION_NOT_EQUAL:
        return left != right;
    case CONDITION_AND:
        return left != 0 && right != 0;
    case CONDITION_OR:
        return left != 0 || right != 0;
    case CONDITION_SUM:
        return wrapAdd(left, right) != 0;
    case CONDITION_DIFFERENCE:
        return left != right;
    case CONDITION_PRODUCT:
        return static_cast<uint32_t>(left) * static_cast<uint32_t>(right) != 0;
    case CONDITION_QUOTIENT:
        return FX_DivS32(left, right) != 0;
    default:
        return false;
    }
}

// Variables by name; a null name is never set.
using Variables = std::map<std::string, int>;

// Unset and null names both read as 0, so a script can read a variable before assigning it.
int getVar(Variables const& variables, char const* name) {
    if (name == nullptr) {
        return 0;
    }
    auto const it = variables.find(name);
    return it == variables.end() ? 0 : it->second;
}

void setVar(Variables& variables, char const* name, int value) {
    if (name != nullptr) {
        variables[name] = value;
    }
}

bool isVarSet(Variables const& variables, char const* name) { return name != nullptr && variables.count(name) != 0; }

void unsetVar(Variables& variables, char const* name) {
    if (name != nullptr) {
        variables.erase(name);
    }
}

} // namespace

// Input subscription happens only if the input service exists; without it m_input keeps its
// default and scripts see no keys or touch.
ScriptPlayer::ScriptPlayer() {
    m_stack.reserve(6);
    if (theDSLib.m_pInput != nullptr) {
        theDSLib.m_pInput->subscribe(this);
    }
}

ScriptPlayer::ScriptPlayer(Script script) : ScriptPlayer() { load(script); }

// Marks every active guard dead before anything else, so an update() or expression() still on the
// call stack returns without touching this player.
ScriptPlayer::~ScriptPlayer() {
    for (Guard* guard = m_pGuards; guard != nullptr; guard = guard->outer) {
        guard->alive = false;
    }
    delete m_pAnimationPlayers[0];
    delete m_pAnimationPlayers[1];
    m_timers.clear();
    m_localVariables.clear();
    m_stack.clear();
}

void ScriptPlayer::receive(Event<InputEvent> const& event) {
    // While any question dialog is on screen, scripts see an empty input, so key and touch opcodes
    // all read 0.
    if (QuestionDialog::ms_dialogsOnScreen != 0 || event.data == nullptr) {
        m_input = InputEvent();
    } else {
        m_input = *event.data;
    }
}

void ScriptPlayer::update(Object* object) {
    // Timers tick once per update, before any command runs, and stop at 0.
    for (auto& timer : m_timers) {
        if (timer.second != 0) {
            --timer.second;
        }
    }
    Guard guard(this, object);
    while (!m_stack.empty()) {
        size_t const position = m_stack.size() - 1;
        StackFrame& frame = m_stack.back();
        int32_t const index = frame.counter;
        // The counter is advanced before evaluating, so jumps, skips and retreats inside evaluate
        // adjust the already-incremented value.
        frame.counter = wrapAdd(index, 1);
        // A negative counter (a jump before the start) runs nothing, like a null entry.
        if (index >= 0) {
            ScriptCommand const* const command = frame.commands[index];
            if (command != nullptr) {
                evaluate(command, object);
                if (!guard.alive) {
                    return;
                }
                // Later commands in this tick get a null object once it has been destroyed.
                guard.forgetGone(object);
            }
        }
        // A stall: the frame at this position remains and its counter is back at index. For
        // example, WAIT at 5 retreats the counter from 6 to 5, so the loop stops, m_waitCount
        // grows by one, and the WAIT is re-run next tick.
        if (position < m_stack.size() && m_stack[position].counter == index) {
            ++m_waitCount;
            break;
        }
        // Any progress resets the count, so OP_WAIT counts only consecutive stalled ticks.
        m_waitCount = 0;
    }
    // Animation players advance after the script, and only those flagged to run.
    for (int i = 0; i < 2; ++i) {
        if (m_runAnimation[i] && m_pAnimationPlayers[i] != nullptr) {
            m_pAnimationPlayers[i]->update();
        }
    }
}

// A null command yields whatever the accumulator already holds. Returns false only when the player
// was destroyed meanwhile, and then leaves value untouched.
bool ScriptPlayer::expression(ScriptCommand const* command, Object*& object, int32_t& value) {
    if (command != nullptr) {
        Guard guard(this, object);
        evaluate(command, object);
        if (!guard.alive) {
            return false;
        }
        guard.forgetGone(object);
    }
    value = m_accumulator;
    return true;
}

// Left is evaluated before right, and each overwrites the accumulator. The result is stored on the
// top frame for a later OP_ELSE.
bool ScriptPlayer::condition(ScriptConditionArgs const& args, Object*& object, bool& result) {
    int32_t left = 0;
    int32_t right = 0;
    if (!expression(args.left, object, left) || !expression(args.right, object, right)) {
        return false;
    }
    result = compare(left, args.op, right);
    if (!m_stack.empty()) {
        m_stack.back().condition = result;
    }
    return true;
}

// Drops the destroyed-player signal: in that case, and on any false comparison, it returns false.
bool ScriptPlayer::evaluateCondition(ScriptCommand const* left, ConditionOperator op, ScriptCommand const* right,
                                     Object* object) {
    bool result = false;
    condition(ScriptConditionArgs{left, op, right}, object, result);
    return result;
}

void ScriptPlayer::evaluate(ScriptCommand const* command, Object* object) {
    if (command == nullptr) {
        return;
    }
    // Every opcode with arguments does nothing when the table gives none.
    bool const hasArgs = command->arguments != nullptr;
    switch (command->opcode) {
    case OP_RETURN:
        pop();
        break;
    case OP_IF:
    case OP_CONDITION:
        if (hasArgs) {
            bool result = false;
            if (!condition(*args<ScriptConditionArgs>(command), object, result)) {
                return;
            }
            // OP_CONDITION yields 1 or 0 in the accumulator, while OP_IF skips the next command
            // when the comparison is false.
            if (command->opcode == OP_CONDITION) {
                m_accumulator = result ? 1 : 0;
            } else if (!result) {
                advance();
            }
        }
        break;
    case OP_ELSE:
        // ELSE skips its next command when the last IF or CONDITION on this frame was true.
        if (!m_stack.empty() && m_stack.back().condition) {
            advance();
        }
        break;
    case OP_PRINT:
        if (hasArgs && *args<char const*>(command) != nullptr) {
            OSi_Printf("%s\n", *args<char const*>(command));
        }
        break;
    case OP_RANDOM:
        if (hasArgs) {
            m_accumulator = static_cast<int32_t>(random(*args<uint32_t>(command)));
        }
        break;
    case OP_RESTART:
        if (!m_stack.empty()) {
            // With the counter at 0, update's loop sees progress and reruns the frame from its
            // start in the same tick, unless RESTART is itself the first command, which then
            // stalls.
            m_stack.back().counter = 0;
        }
        break;
    case OP_GET_LOCAL:
        if (hasArgs) {
            m_accumulator = getLocalVar(args<ScriptNameArgs>(command)->name);
        }
        break;
    case OP_GET_GLOBAL:
        if (hasArgs) {
            m_accumulator = getGlobalVar(args<ScriptNameArgs>(command)->name);
        }
        break;
    case OP_SET_LOCAL:
    case OP_ADD_LOCAL:
    case OP_SET_GLOBAL:
    case OP_ADD_GLOBAL:
        if (hasArgs) {
            ScriptAssignArgs const& assign = *args<ScriptAssignArgs>(command);
            int32_t value = 0;
            if (!expression(assign.expression, object, value)) {
                return;
            }
            // The expression runs before the old value is read, so for ADD an expression that
            // changes the same variable has its change included.
            bool const local = command->opcode == OP_SET_LOCAL || command->opcode == OP_ADD_LOCAL;
            bool const add = command->opcode == OP_ADD_LOCAL || command->opcode == OP_ADD_GLOBAL;
            if (local) {
                setLocalVar(assign.name, add ? wrapAdd(getLocalVar(assign.name), value) : value);
            } else {
                setGlobalVar(assign.name, add ? wrapAdd(getGlobalVar(assign.name), value) : value);
            }
        }
        break;
    case OP_VALUE:
        if (hasArgs) {
            m_accumulator = *args<int32_t>(command);
        }
        break;
    case OP_WAIT:
        if (hasArgs) {
            int32_t value = 0;
            if (!expression(args<ScriptExpressionArgs>(command)->expression, object, value)) {
                return;
            }
            // Unsigned on purpose: a negative count waits practically for ever.
            if (m_waitCount < static_cast<uint32_t>(value)) {
                retreat();
            }
        }
        break;
    case OP_PUSH_MARK:
        pushScriptCounter();
        break;
    case OP_POP_MARK:
        popScriptCounter();
        break;
    case OP_JUMP_TO_MARK:
        setTopScriptCounter();
        break;
    case OP_MOVE:
        if (hasArgs) {
            moveScriptCounter(*args<uint32_t>(command));
        }
        break;
    case OP_CALL:
        // The argument pointer is itself the script, and push ignores null. The caller resumes
        // after its CALL because its counter was already advanced.
        push(static_cast<Script>(command->arguments));
        break;
    case OP_LOAD:
        // Replaces every frame and clears all timers.
        load(static_cast<Script>(command->arguments));
        break;
    case OP_SEND:
        if (hasArgs) {
            send(*args<ScriptEvent>(command));
        }
        break;
    case OP_KEYS:
        if (hasArgs) {
            m_accumulator = static_cast<int32_t>(*args<uint32_t>(command) & m_input.keys);
        }
        break;
    case OP_KEYS_PRESSED:
        if (hasArgs) {
            // Keeps only masked keys that are down now but were not down in the previous input.
            m_accumulator = static_cast<int32_t>(*args<uint32_t>(command) & m_input.keys & ~m_input.lastKeys);
        }
        break;
    case OP_TOUCHING:
        m_accumulator = m_input.touching ? 1 : 0;
        break;
    case OP_TOUCH_BEGAN:
        m_accumulator = m_input.touching && !m_input.lastTouching ? 1 : 0;
        break;
    case OP_KEY_OR_TOUCH_BEGAN:
        if (hasArgs) {
            uint32_t const pressed = *args<uint32_t>(command) & m_input.keys & ~m_input.lastKeys;
            m_accumulator = pressed != 0 || (m_input.touching && !m_input.lastTouching) ? 1 : 0;
        }
        break;
    case OP_SET_TIMER:
        if (hasArgs) {
            // Setting an existing id restarts it with the new count.
            m_timers[args<ScriptTimerArgs>(command)->id] = args<ScriptTimerArgs>(command)->count;
        }
        break;
    case OP_TIMER_DONE:
        if (hasArgs) {
            auto const it = m_timers.find(*args<uint32_t>(command));
            // Unknown ids read as not done. A timer that reached 0 stays done until it is set
            // again or deleted.
            m_accumulator = it != m_timers.end() && it->second == 0 ? 1 : 0;
        }
        break;
    case OP_DELETE_TIMER:
        if (hasArgs) {
            m_timers.erase(*args<uint32_t>(command));
        }
        break;
    default:
        break;
    }
}

// Timers are cleared after the push. A null script leaves the stack empty, so update then runs
// nothing.
void ScriptPlayer::load(Script script) {
    m_stack.clear();
    push(script);
    m_timers.clear();
}

void ScriptPlayer::unload() { m_stack.clear(); }

void ScriptPlayer::push(Script script) {
    if (script != nullptr) {
        // A new frame starts at counter 0 with no saved marks and a false condition.
        m_stack.push_back(StackFrame{script, 0, {}, false});
    }
}

void ScriptPlayer::pop() {
    if (!m_stack.empty()) {
        m_stack.pop_back();
    }
}

void ScriptPlayer::advance() { moveScriptCounter(1); }

// Adding 0xFFFFFFFF wraps round to subtracting one.
void ScriptPlayer::retreat() { moveScriptCounter(0xFFFFFFFFu); }

void ScriptPlayer::moveScriptCounter(unsigned n) {
    if (!m_stack.empty()) {
        m_stack.back().counter = wrapAdd(m_stack.back().counter, static_cast<int32_t>(n));
    }
}

// Saves the already-advanced counter, so JUMP_TO_MARK resumes at the command after PUSH_MARK.
// Marks belong to their frame.
void ScriptPlayer::pushScriptCounter() {
    if (!m_stack.empty()) {
        m_stack.back().savedCounters.push_back(m_stack.back().counter);
    }
}

void ScriptPlayer::popScriptCounter() {
    if (!m_stack.empty() && !m_stack.back().savedCounters.empty()) {
        m_stack.back().savedCounters.pop_back();
    }
}

// The mark stays saved, so JUMP_TO_MARK can loop back repeatedly until POP_MARK drops it.
void ScriptPlayer::setTopScriptCounter() {
    if (!m_stack.empty() && !m_stack.back().savedCounters.empty()) {
        m_stack.back().counter = m_stack.back().savedCounters.back();
    }
}

// A 64-bit linear congruential step whose high 32 bits are scaled into [0, n) by multiply and
// shift. For example, high 0x80000000 with n 10 gives 5, and n 0 returns the high word itself.
uint32_t ScriptPlayer::random(uint32_t n) {
    m_randomState = m_randomState * m_randomMultiplier + m_randomAddend;
    uint32_t const high = static_cast<uint32_t>(m_randomState >> 32);
    return n != 0 ? static_cast<uint32_t>((static_cast<uint64_t>(n) * high) >> 32) : high;
}

int ScriptPlayer::getLocalVar(char const* name) const { return getVar(m_localVariables, name); }

void ScriptPlayer::setLocalVar(char const* name, int value) { setVar(m_localVariables, name, value); }

bool ScriptPlayer::isLocalVarSet(char const* name) const { return isVarSet(m_localVariables, name); }

void ScriptPlayer::unsetLocalVar(char const* name) { unsetVar(m_localVariables, name); }

int ScriptPlayer::getGlobalVar(char const* name) { return getVar(ms_globalVariables, name); }

void ScriptPlayer::setGlobalVar(char const* name, int value) { setVar(ms_globalVariables, name, value); }

bool ScriptPlayer::isGlobalVarSet(char const* name) const { return isVarSet(ms_globalVariables, name); }

void ScriptPlayer::unsetGlobalVar(char const* name) { unsetVar(ms_globalVariables, name); }

} // namespace dslib
