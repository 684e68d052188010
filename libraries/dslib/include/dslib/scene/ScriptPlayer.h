// A small interpreter for command tables compiled into a game. A script is an array of command
// pointers run from index 0, a few commands per frame, against the scene object its owner passes
// to update: jumps, calls of sub-scripts, waits, conditions, integer variables (per player and
// global), count-down timers, the last input event, random numbers and script events sent to
// listeners. ObjectScript and SpriteObjectScript add commands for scene and sprite objects.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"

class FLCPlayer;

namespace dslib {

class Object;

// One command. Arguments are laid out as the records below (native sizes, so a table built by the
// compiler reads the same on 32- and 64-bit builds); an expression is a command whose evaluation
// leaves its value in the accumulator.
struct ScriptCommand {
    uint32_t opcode;
    void const* arguments;
};

// A script: entries up to the closing opcode 0; a null entry is skipped.
using Script = ScriptCommand const* const*;

// How a condition compares its left and right expressions.
enum ConditionOperator : uint32_t {
    CONDITION_GREATER = 0,      // left > right, signed
    CONDITION_LESS = 1,         // left < right
    CONDITION_EQUAL = 2,        // left = right
    CONDITION_NOT_EQUAL = 3,    // left != right
    CONDITION_AND = 4,          // both non-zero
    CONDITION_OR = 5,           // either non-zero
    CONDITION_SUM = 6,          // left + right != 0
    CONDITION_DIFFERENCE = 7,   // left - right != 0
    CONDITION_PRODUCT = 8,      // left x right != 0, 32-bit product
    CONDITION_QUOTIENT = 9,     // left / right != 0, truncated (a zero divisor gives 0)
};

// Argument records.
struct ScriptConditionArgs {  // opcodes 1 and 32
    ScriptCommand const* left;
    uint32_t op;  // ConditionOperator; other values are never true
    ScriptCommand const* right;
};
struct ScriptNameArgs {  // opcodes 6 and 9
    char const* name;
};
struct ScriptAssignArgs {  // opcodes 7, 8, 10 and 11
    char const* name;
    ScriptCommand const* expression;
};
struct ScriptExpressionArgs {  // opcode 13
    ScriptCommand const* expression;
};
struct ScriptTimerArgs {  // opcode 29
    uint32_t id;
    uint32_t count;
};
// Opcodes with one number (4, 12, 17, 24, 25, 28, 30, 31 and the object commands) point at a
// 32-bit value; opcode 3 points at a text pointer; opcodes 18 and 19 point at the script itself;
// opcode 20 points at the ScriptEvent it sends.

// The payload of a script's sends; receivers may read a larger record that starts with the code.
struct ScriptEvent {
    uint32_t code;
};

// One active script level.
struct StackFrame {
    Script commands;
    int32_t counter;
    std::vector<int> savedCounters;  // marks set by opcode 14
    bool condition;                  // the last condition evaluated at this level
};

class ScriptPlayer : public Sender<ScriptEvent>, public Listener<InputEvent> {
public:
    enum Opcode : uint32_t {
        OP_RETURN = 0,
        OP_IF = 1,
        OP_ELSE = 2,
        OP_PRINT = 3,
        OP_RANDOM = 4,
        OP_RESTART = 5,
        OP_GET_LOCAL = 6,
        OP_SET_LOCAL = 7,
        OP_ADD_LOCAL = 8,
        OP_GET_GLOBAL = 9,
        OP_SET_GLOBAL = 10,
        OP_ADD_GLOBAL = 11,
        OP_VALUE = 12,
        OP_WAIT = 13,
        OP_PUSH_MARK = 14,
        OP_POP_MARK = 15,
        OP_JUMP_TO_MARK = 16,
        OP_MOVE = 17,
        OP_CALL = 18,
        OP_LOAD = 19,
        OP_SEND = 20,
        OP_KEYS = 24,
        OP_KEYS_PRESSED = 25,
        OP_TOUCHING = 26,
        OP_TOUCH_BEGAN = 27,
        OP_KEY_OR_TOUCH_BEGAN = 28,
        OP_SET_TIMER = 29,
        OP_TIMER_DONE = 30,
        OP_DELETE_TIMER = 31,
        OP_CONDITION = 32,
    };

    // Both subscribe the player to the input manager's events; the second loads the script.
    ScriptPlayer();
    explicit ScriptPlayer(Script script);
    ~ScriptPlayer() override;
    ScriptPlayer(ScriptPlayer const&) = delete;
    ScriptPlayer& operator=(ScriptPlayer const&) = delete;

    // Keeps a copy of the event's input; while a question dialog is on screen an all-zero record,
    // so that scripts see no keys and no touch under it.
    void receive(Event<InputEvent> const& event) override;
    // Runs one command against the object (which may be null).
    virtual void evaluate(ScriptCommand const* command, Object* object);

    // One frame: counts the timers down, then runs commands until one waits or the stack empties.
    // The script may delete this player or the object through its listeners: the frame then ends,
    // or goes on with a null object.
    void update(Object* object);

    // Replaces the whole stack with the script and clears the timers. A null script only empties
    // the stack.
    void load(Script script);
    void unload();
    // A null script is not pushed: it could never be left.
    void push(Script script);
    void pop();
    void advance();
    void retreat();
    void moveScriptCounter(unsigned n);
    void pushScriptCounter();
    void popScriptCounter();
    // Jumps to the last mark, which stays set; nothing without a mark.
    void setTopScriptCounter();
    bool evaluateCondition(ScriptCommand const* left, ConditionOperator op, ScriptCommand const* right, Object* object);

    int getLocalVar(char const* name) const;
    void setLocalVar(char const* name, int value);
    bool isLocalVarSet(char const* name) const;
    void unsetLocalVar(char const* name);

    static int getGlobalVar(char const* name);
    static void setGlobalVar(char const* name, int value);
    bool isGlobalVarSet(char const* name) const;
    void unsetGlobalVar(char const* name);

    // Field access.
    std::vector<StackFrame> const& getStack() const { return m_stack; }
    bool isFinished() const { return m_stack.empty(); }
    uint32_t getWaitCount() const { return m_waitCount; }
    int32_t getAccumulator() const { return m_accumulator; }
    void setAccumulator(int32_t value) { m_accumulator = value; }
    InputEvent const& getInput() const { return m_input; }

    static std::map<std::string, int> ms_globalVariables;

protected:
    std::vector<StackFrame> m_stack;
    uint32_t m_waitCount = 0;
    int32_t m_accumulator = 0;
    std::map<std::string, int> m_localVariables;
    std::map<unsigned, unsigned> m_timers;
    // A 64-bit linear congruential generator, fixed seed: a script's random numbers repeat run to run.
    uint64_t m_randomState = 0x2545F4914F6CDD1DULL;
    uint64_t m_randomMultiplier = 6364136223846793005ULL;
    uint64_t m_randomAddend = 1442695040888963407ULL;
    FLCPlayer* m_pAnimationPlayers[2] = {nullptr, nullptr};
    bool m_runAnimation[2] = {false, false};
    InputEvent m_input;

private:
    struct Guard;

    uint32_t random(uint32_t n);
    // Evaluates an expression into value. The expression may send, and a listener may delete the
    // object (object then becomes null) or this player (the result is then false and the caller
    // must not touch the player again).
    bool expression(ScriptCommand const* command, Object*& object, int32_t& value);
    // evaluateCondition with the same report as expression.
    bool condition(ScriptConditionArgs const& args, Object*& object, bool& result);

    // Runs in progress on this player, innermost first; the destructor marks them all.
    Guard* m_pGuards = nullptr;
};

} // namespace dslib
