// The bonus round of the phonics minigame: a timed catching game without words. Five slots keep a bow
// or a bat each flying in one shared box; bows dragged into the box raise the counter, a bat dropped
// there flies off and costs a bow. The round lasts as long as the short time-challenge music.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/ScopedArray.h"
#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/effects/TemplateEffect.h"
#include "game/minigame/MinigamePage.h"

namespace dslib {
class NewLabel;
class NewSpriteObject;
class Object;
}  // namespace dslib

namespace game {

class ButterflyBowTouchable;
class ButterflyBowsGame;

// Length of the round's timer in 60 Hz ticks (30 seconds), 20.12.
constexpr int32_t TOTAL_TIME = 1800 * 4096;

// A spawn slot: where its touchables appear and which it made last.
class BonusSlot {
public:
    BonusSlot() = default;

    void initSlot(dslib::basic_sVector<int> const& position) { m_position = position; }
    // A bat when none flies, a coin flip between bow and bat when one flies, a bow when two or more
    // do: the field always holds one or two bats. The new touchable becomes the resident.
    ButterflyBowTouchable* fillResidentSlot(unsigned batsOnField, MinigamePage* page);

    ButterflyBowTouchable* getResident() const { return m_resident; }
    dslib::basic_sVector<int> const& getPosition() const { return m_position; }

private:
    ButterflyBowTouchable* m_resident = nullptr;
    dslib::basic_sVector<int> m_position;
};

class ButterflyBowsBonusMatch : public MinigamePage,
                                public dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> > {
public:
    static dslib::GenericMenuID const ID;
    static constexpr unsigned NUM_SLOTS = 5;
    // 1.0 pixel per frame.
    static constexpr int BOW_SPEED = 4096;
    static constexpr int PICKED_PRIORITY = 16;

    enum MatchState : uint32_t {
        MATCH_NONE = 0,
        MATCH_INTRO = 1,
        MATCH_PLAY = 2,
        MATCH_OUTRO = 3,
        MATCH_EXIT = 4,
    };

    enum SoundTypeId : uint32_t {
        SOUND_BOW = 0,
        SOUND_BAT = 1,
        SOUND_OTHER = 2,
    };

    static MinigameCutsceneData const s_INTRO[3];
    static MinigameCutsceneData const s_SUCCESS_OUTRO[2];
    static MinigameCutsceneData const s_FAILURE_OUTRO[1];

    ButterflyBowsBonusMatch(ButterflyBowsGame* hub, unsigned menuId);
    ~ButterflyBowsBonusMatch() override;

    using MinigamePage::receive;
    void update() override;
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }
    void actOnInput(dslib::Event<dslib::InputEvent> const& event) override;
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event) override;
    virtual void updateTimer();

    // Only forward: 1 plays the intro, 2 starts the music of play, 3 plays the outro.
    void setState(MatchState state);
    void fillSlot(unsigned index, dslib::Object* parent);
    void placeBowInBox(ButterflyBowTouchable* touchable);
    void setBowsActive(bool on);
    void playBowSound(ButterflyBowTouchable* touchable, SoundTypeId type);

    // The spoken sequences.
    void playIntro();
    void playHint();
    void playOutro();
    void exitStep();
    static void startBonusRoundCB(void* page);
    static void exitBonusRoundCB(void* page);

    MatchState getMatchState() const { return m_matchState; }
    std::vector<ButterflyBowTouchable*> const& getTouchables() const { return m_touchables; }
    ButterflyBowTouchable* getDragged() const { return m_dragged; }
    uint32_t getCaughtCount() const { return m_caughtCount; }
    uint32_t getBatsOnField() const { return m_batsOnField; }
    uint32_t getElapsed() const { return m_elapsed; }
    bool isCatchInFlight() const { return m_catchInFlight; }
    BonusSlot const& getSlot(unsigned index) const { return m_slots[index]; }

private:
    void pickUp(unsigned slot);
    void putBack(ButterflyBowTouchable* touchable);
    void showCount();
    void forgetLeaving(dslib::Object const* object);

    ButterflyBowsGame* m_hub;
    dslib::Object* m_bowBoxFront = nullptr;
    dslib::NewSpriteObject* m_timerSprite = nullptr;
    dslib::Object* m_boxHighlight = nullptr;
    dslib::NewLabel* m_counterLabel = nullptr;
    std::vector<ButterflyBowTouchable*> m_touchables;
    dslib::ScopedArray<BonusSlot> m_slots;
    // Caught bows and dropped bats on their last move: still the page's until that move ends, so that
    // a page that goes first lets go of them too.
    std::vector<ButterflyBowTouchable*> m_leaving;
    ButterflyBowTouchable* m_dragged = nullptr;
    uint32_t m_draggedSlot = 0;
    uint32_t m_caughtCount = 0;
    uint32_t m_elapsed = 0;
    MatchState m_matchState = MATCH_NONE;
    bool m_catchInFlight = false;
    uint32_t m_batsOnField = 0;
    dslib::basic_sBox<int> m_flightBox;
};

}  // namespace game
