// Helpers of the script tests: a builder that keeps command tables and their argument records at
// stable addresses, and a listener that logs script events per frame.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

#include "dslib/scene/ObjectScript.h"
#include "dslib/scene/ScriptPlayer.h"

namespace script_test {

using dslib::Script;
using dslib::ScriptCommand;

// Owns every command, event, script table and copied argument record it hands out, and frees the
// copied records in its destructor. Deques keep element addresses fixed on push_back, so every
// pointer returned here stays valid until the Builder is destroyed.
class Builder {
public:
    // A command whose arguments are a copy of the record.
    template <typename T>
    ScriptCommand const* with(uint32_t opcode, T const& record) {
        // The copy goes on the heap and is registered with keep, so the argument pointer stored in
        // the command outlives the caller's temporary record.
        T* const stored = static_cast<T*>(keep(new T(record)));
        return command(opcode, stored);
    }
    ScriptCommand const* command(uint32_t opcode, void const* arguments = nullptr) {
        // push_back on a deque never moves earlier elements, so commands handed out before still
        // point at live storage.
        m_commands.push_back(ScriptCommand{opcode, arguments});
        return &m_commands.back();
    }
    ScriptCommand const* op(uint32_t opcode) { return command(opcode); }
    // The int32_t itself becomes the argument record, copied through with<int32_t>.
    ScriptCommand const* number(uint32_t opcode, int32_t value) { return with(opcode, value); }
    ScriptCommand const* value(int32_t v) { return number(dslib::ScriptPlayer::OP_VALUE, v); }
    ScriptCommand const* ret() { return op(dslib::ScriptPlayer::OP_RETURN); }
    ScriptCommand const* wait(int32_t updates) {
        // The update count is wrapped in its own OP_VALUE command, and the wait refers to that
        // command as its expression.
        return with(dslib::ScriptPlayer::OP_WAIT, dslib::ScriptExpressionArgs{value(updates)});
    }
    ScriptCommand const* setLocal(char const* name, ScriptCommand const* expression) {
        return with(dslib::ScriptPlayer::OP_SET_LOCAL, dslib::ScriptAssignArgs{name, expression});
    }
    ScriptCommand const* addLocal(char const* name, ScriptCommand const* expression) {
        return with(dslib::ScriptPlayer::OP_ADD_LOCAL, dslib::ScriptAssignArgs{name, expression});
    }
    ScriptCommand const* getLocal(char const* name) {
        return with(dslib::ScriptPlayer::OP_GET_LOCAL, dslib::ScriptNameArgs{name});
    }
    ScriptCommand const* condition(uint32_t opcode, ScriptCommand const* left, uint32_t op, ScriptCommand const* right) {
        return with(opcode, dslib::ScriptConditionArgs{left, op, right});
    }
    ScriptCommand const* send(uint32_t code) {
        // The event lives in a deque for the same reason as the commands: its address becomes the
        // OP_SEND argument and must not move.
        m_events.push_back(dslib::ScriptEvent{code});
        return command(dslib::ScriptPlayer::OP_SEND, &m_events.back());
    }
    // The Script pointer itself is stored as the command's argument pointer; call and load differ
    // only in opcode.
    ScriptCommand const* call(Script script) { return command(dslib::ScriptPlayer::OP_CALL, script); }
    ScriptCommand const* load(Script script) { return command(dslib::ScriptPlayer::OP_LOAD, script); }

    Script script(std::initializer_list<ScriptCommand const*> entries) {
        // Each script gets its own vector that is never appended to afterwards, so the data()
        // pointer returned stays valid; entries are kept exactly as given, in order.
        m_scripts.emplace_back(entries);
        return m_scripts.back().data();
    }

    ~Builder() {
        // Runs each deleter in the order the records were kept; commands that point at these
        // records must not be used once the Builder is gone.
        for (auto& free : m_frees) {
            free();
        }
    }

private:
    template <typename T>
    void* keep(T* record) {
        // The lambda captures the typed pointer, so delete runs T's destructor even though keep
        // hands back void*.
        m_frees.push_back([record] { delete record; });
        return record;
    }

    std::deque<ScriptCommand> m_commands;
    std::deque<dslib::ScriptEvent> m_events;
    std::deque<std::vector<ScriptCommand const*>> m_scripts;
    std::vector<std::function<void()>> m_frees;
};

// Logs each script event as (frame, code); an optional action runs inside receive.
struct EventLog : dslib::Listener<dslib::ScriptEvent> {
    struct Entry {
        int frame;
        uint32_t code;
        bool operator==(Entry const& other) const { return frame == other.frame && code == other.code; }
    };
    void receive(dslib::Event<dslib::ScriptEvent> const& event) override {
        // The entry takes the frame value current at delivery; the test advances frame itself
        // between updates.
        entries.push_back(Entry{frame, event.data->code});
        // The action runs after the entry is appended, so anything it triggers is logged behind
        // this event.
        if (action) {
            action(*event.data);
        }
    }
    int frame = 0;
    std::vector<Entry> entries;
    std::function<void(dslib::ScriptEvent const&)> action;
};

} // namespace script_test
