// The base of the characters that stand in the rooms: a two-dimensional actor whose states come from
// a compiled animation table and whose behaviour comes from its state handler. Characters speak and
// act through the in-game cutscene sequencer, which drives them through setState and getDefaultState.
#pragma once

#include <string>

#include "game/characters/GameActor2D.h"

namespace game {

class GenericStateHandler;

// Least form: the animation table, the handler (owned) with its current and default state, and the
// sequencer's line; the name, the character id, the party lines, the collision and touch set-up and
// the handler's idle, time-out and talk rows are missing.
class CVActor : public GameActor2D {
public:
    static constexpr unsigned CLASS_ID = 1029;

    CVActor(dslib::SpawnObject const* spawn, char const* basePath, AnimationMapData const* rows,
            GenericStateHandler* handler, unsigned stateCount, unsigned rowCount, unsigned partyLineCount);
    ~CVActor() override;

    bool instanceOf(unsigned id) const override;
    using GameActor2D::setAnimation;
    void setAnimation(unsigned id) override { switchState(id); }

    virtual void setDefaultState(unsigned state);
    virtual unsigned getDefaultState();
    // Numbers not below the state count, and the current state, change nothing.
    virtual void setState(unsigned state);
    // A line on the sequencer: the talk-in animation played out, then the line in talkState.
    virtual void say(std::string const& key, unsigned talkState, int delay);

    unsigned getCurState() const;
    unsigned getStateCount() const { return m_stateCount; }

private:
    uint32_t m_stateCount;
};

}  // namespace game
