// The characters that stand in the rooms: a two-dimensional actor whose states come from a compiled
// animation table and whose behaviour comes from a character state handler. Characters speak and act
// only through the in-game cutscene sequencer, which drives them through setState and
// getDefaultState.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dslib/core/math/Vector.h"
#include "game/characters/GameActor2D.h"
#include "game/cutscenes/Cutscene.h"

namespace game {

class CVActor : public GameActor2D {
public:
    static constexpr unsigned CLASS_ID = 1029;

    // The states every character table shares; 11 and up belong to each character.
    enum : unsigned {
        STATE_IDLE = 0,
        STATE_IDLE_2 = 1,
        STATE_TIME_OUT = 2,
        STATE_TIME_OUT_2 = 3,
        STATE_INACTIVITY_PROMPT = 4,
        STATE_TALK_IN = 5,
        STATE_TALK = 6,
        STATE_TALK_OUT = 7,
        STATE_LAUGH = 8,
        STATE_SURPRISE = 9,
        STATE_DANCE = 10,
    };

    // The last character id handed out; the home and party levels reset it to 0 before they spawn,
    // so a level's characters are numbered 1, 2, 3 in spawn order.
    static int32_t ms_idGenerator;

    // The name is the spawn's first text parameter. The actor owns the handler.
    CVActor(const dslib::SpawnObject* spawn, const char* basePath, const AnimationMapData* rows,
            GenericStateHandler* handler, unsigned stateCount, unsigned rowCount, unsigned partyLineCount);
    // A spawn record of type 43 at the position's whole pixels, without parameters or name. It takes
    // no character id from the counter: its id is 0.
    CVActor(dslib::basic_sVector<int> position, const char* basePath, const AnimationMapData* rows,
            GenericStateHandler* handler, unsigned stateCount, unsigned rowCount, unsigned partyLineCount);
    ~CVActor() override;

    bool instanceOf(unsigned id) const override;
    // A character stays active whatever it is told.
    void setActive(bool active) override;
    // Shows the state's animation.
    void setAnimation(unsigned state) override;
    using GameActor2D::setAnimation;

    // Enters the state and makes it the default.
    virtual void setDefaultState(unsigned state);
    virtual unsigned getDefaultState() const;
    // Numbers not below the state count, and the current state, change nothing.
    virtual void setState(unsigned state);
    // Queues on the sequencer: the talk-in animation played out, then the line in talkState; with a
    // positive delay a wait of that many frames first when the sequencer already plays.
    virtual void say(std::string_view key, unsigned talkState, int delay);

    void initCVActor(const AnimationMapData* rows, GenericStateHandler* handler, unsigned stateCount,
                     unsigned rowCount);
    // 0 without a handler.
    unsigned getCurState() const;
    void setEnableTimeOut(bool enabled);
    bool isTimeOutEnabled() const;
    void act(unsigned state, ics::WaitOrNot wait);
    // An animation that does not hold the sequencer; all bits set means the talk state.
    void sayWithNext(unsigned state);
    void waitForTouch() {}

    const std::string& getName() const { return m_name; }
    unsigned getStateCount() const { return m_stateCount; }
    unsigned getPartyLineCount() const { return m_partyLineCount; }
    int getCharacterId() const { return m_characterId; }

private:
    CVActor(const dslib::SpawnObject* spawn, const char* basePath, const AnimationMapData* rows,
            GenericStateHandler* handler, unsigned stateCount, unsigned rowCount, unsigned partyLineCount,
            int32_t characterId);

    uint32_t m_stateCount;
    std::string m_name;
    uint32_t m_partyLineCount;
    int32_t m_characterId;
};

}  // namespace game
