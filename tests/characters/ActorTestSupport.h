// Actors and state handlers for the tests: a two-dimensional actor that owns its handler and turns a
// state change into a state switch (as the character actors do), and a handler driven by a table of
// its own member functions whose rows the tests set up to stay, move on, wait for the animation or
// destroy the actor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/scene/Accelerator.h"
#include "dslib/scene/Object.h"
#include "game/characters/GameActor2D.h"
#include "game/characters/GenericStateHandler.h"
#include "spriteobject/SpriteObjectTestSupport.h"

namespace actor_test {

using sprite_test::px;

inline dslib::basic_sVector<int> at(int x, int y) { return dslib::basic_sVector<int>(px(x), px(y), 0); }

inline sprite_test::SpriteRecipe durations(const std::vector<uint16_t>& times)
{
    sprite_test::SpriteRecipe recipe;
    for (uint16_t t : times) recipe.frames.push_back(sprite_test::FrameRecipe{t});
    return recipe;
}

// What a handler did, kept outside it so that it can be read after the handler went with its actor.
struct Trace {
    std::vector<unsigned> visited;  // the state of each row run
    std::vector<unsigned> entered;  // each state change
    unsigned commonSteps = 0;       // steps after a row that left the handler alive
    bool handlerGone = false;
};

// A handler whose rows are these member functions:
//   0 stay        1 moveOn (to state 2)   2 untilAnimationEnds (back to the default)
//   3 destroyOwner (lets the owner go)    4 stay
class TableHandler : public game::GenericStateHandler {
public:
    explicit TableHandler(Trace& trace) : trace(trace) {}
    ~TableHandler() override { trace.handlerGone = true; }

    void stateUpdate() override
    {
        if (!runStateRow(kRows)) {
            return;
        }
        ++trace.commonSteps;
    }
    void setNewState(unsigned state) override
    {
        trace.entered.push_back(state);
        GenericStateHandler::setNewState(state);
    }

    virtual void stay() { trace.visited.push_back(m_currentState); }
    virtual void moveOn()
    {
        trace.visited.push_back(m_currentState);
        setNewState(2);
    }
    virtual void untilAnimationEnds()
    {
        trace.visited.push_back(m_currentState);
        if (!m_pOwner->isAnimPlaying()) {
            setNewState(getDefaultState());
        }
    }
    virtual void destroyOwner()
    {
        trace.visited.push_back(m_currentState);
        dslib::Object::letGo(m_pOwner);
    }

    Trace& trace;
    static void (TableHandler::*const kRows[5])();
};

inline void (TableHandler::*const TableHandler::kRows[5])() = {
    &TableHandler::stay,    &TableHandler::moveOn, &TableHandler::untilAnimationEnds, &TableHandler::destroyOwner,
    &TableHandler::stay,
};

// A two-dimensional actor under a base path that owns its handler (null for none), as the character
// actors do: a state change shows that state's resource.
class TestActor : public game::GameActor2D {
public:
    explicit TestActor(const std::string& basePath, game::GenericStateHandler* handler = nullptr,
                       const dslib::SpawnObject* spawn = nullptr)
        : GameActor2D(spawn, basePath)
    {
        if (handler != nullptr) {
            install(handler);
        }
    }
    ~TestActor() override { delete m_pStateHandler; }

    // Takes the handler; it enters state 0 at once.
    void install(game::GenericStateHandler* handler)
    {
        m_pStateHandler = handler;
        handler->setOwner(this);
    }
    void setAnimation(unsigned id) override { switchState(id); }
    using GameActor2D::setAnimation;

    void setAttackData(std::vector<const AttackData*> data) { m_attackData = std::move(data); }
    void setCollisionState(uint16_t state) { m_collisionState = state; }
    void setSliding(bool sliding) { m_sliding = sliding; }
    void setCurrentStateId(uint32_t state) { m_currentState = state; }
};

// Sets the global terminal speed for the test's lifetime.
class TerminalScope {
public:
    explicit TerminalScope(const dslib::basic_sVector<int>& terminal) : m_saved(dslib::Accelerator::getTerminal())
    {
        dslib::Accelerator::setTerminal(terminal);
    }
    ~TerminalScope() { dslib::Accelerator::setTerminal(m_saved); }
    TerminalScope(const TerminalScope&) = delete;
    TerminalScope& operator=(const TerminalScope&) = delete;

private:
    dslib::basic_sVector<int> m_saved;
};

}  // namespace actor_test
