// The clock bird's hide-and-seek game in the home room. At rest the clock on the wall looks like a
// minigame button; touched, the bird hides at one of the room's hiding spots, the narrator gives hints
// and the player searches the scrolling room by touch. The right spot shows the bird, which flies
// back into its clock; every find counts towards the clock-bird badges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Vector.h"
#include "game/util/WrapAreaSpriteObject.h"

namespace game {

class HomeInteractable;
class Hud;

// One hiding spot of the home level: an invisible touch target and the two voice keys that say
// where it is.
struct HidingSpotData {
    uint32_t spotId;
    WrapAreaSpriteObject* sprite;  // owned by the room
    std::string firstHintKey;
    std::string secondHintKey;
};

class HideAndSeekGame {
public:
    enum State : int32_t { STATE_IDLE = 0, STATE_PLAYING = 1, STATE_END = 2, STATE_NONE = 3 };

    static constexpr unsigned NUM_SETS = 5;
    static constexpr unsigned SET_SIZE = 7;
    // Marks an empty entry of a set.
    static constexpr uint32_t NO_SPOT = 25;
    // Index of no spot of a set: the first game of a visit never takes the last spot of its set.
    static constexpr uint32_t FIRST_LAST_SPOT_INDEX = 8;
    // Ticks of silence before the next hint.
    static constexpr uint32_t IDLE_HINT_TICKS = 420;
    static constexpr int LINE_DELAY = 20;

    // By customers served (0..4): how many spots the set has, and the set's spot ids.
    static const uint32_t NUM_HIDINGSPOTS_PER_SET[NUM_SETS];
    static const uint32_t HIDINGSPOTS_SETS[NUM_SETS][SET_SIZE];

    static char const* const WHIRRANIX_FLYING_RESOURCE;
    static char const* const WHIRRANIX_DISCOVERED_RESOURCE;
    static char const* const CLOCK_IDLE_RESOURCE;
    static char const* const CLOCK_PLAYING_RESOURCE;
    static char const* const CLOCK_END_RESOURCE;
    static char const* const COVERPIXEL_RESOURCE;
    static const dslib::basic_sVector<int> COVERPIXEL_POS;
    static const dslib::basic_sVector<int> COVERPIXEL_SCALE;

    // Copies the spots and the interactables (which stay the room's) and enters idle, which picks the
    // first spot. The level holds at least one spot.
    HideAndSeekGame(dslib::basic_sVector<int> const& clockPosition, std::vector<HidingSpotData> const& spots,
                    dslib::Ref<Hud> const& hud, std::vector<HomeInteractable*> const& interactables);
    virtual ~HideAndSeekGame();
    HideAndSeekGame(HideAndSeekGame const&) = delete;
    HideAndSeekGame& operator=(HideAndSeekGame const&) = delete;

    // The current state's step, then the hint key.
    void update();
    bool isPlaying() const { return m_state == STATE_PLAYING; }
    // The HUD's hint button and the hint key: the next hint, while a game runs and takes input.
    void respondToVirtualHintButton();
    // Ends the sequencer and the voice, and puts the HUD's pan arrows at rest.
    void terminateCutscene();

    // Sequencer callbacks given the game; null does nothing.
    static void acceptInputCB(void* game);
    static void flyToClockCB(void* game);

    // Field access.
    int32_t getState() const { return m_state; }
    bool isAcceptingInput() const { return m_acceptInput; }
    bool isFullHintNext() const { return m_fullHintNext; }
    uint32_t getIdleTime() const { return m_idleTime; }
    uint32_t getLastSpotIndex() const { return m_lastSpotIndex; }
    WrapAreaSpriteObject* getSpotSprite() const { return m_spotSprite; }
    std::string const& getHintKey1() const { return m_hintKey1; }
    std::string const& getHintKey2() const { return m_hintKey2; }
    WrapAreaSpriteObject& getBird() { return m_bird; }
    WrapAreaSpriteObject& getCover() { return m_cover; }
    WrapAreaSpriteObject& getClock() { return m_clock; }

private:
    void initGame();
    // The spot id for this game among the spots the level has; 0 when the set has none of them.
    uint32_t chooseSpotId(unsigned served);
    void setStateIdle();
    void setStatePlaying();
    void setStateEnd();
    void stateIdle();
    void statePlaying();
    void stateEnd();
    // The clock's sound and the narrator's introduction, then the next hint.
    void playIntro();
    void playHint();
    void playCorrectAnswerFeedback();
    void playWrongAnswerFeedback();
    void flyToClock();

    static void (HideAndSeekGame::*const ms_stateTable[3])();

    bool m_acceptInput = true;
    bool m_fullHintNext = true;
    uint32_t m_idleTime = 0;
    uint32_t m_lastSpotIndex = FIRST_LAST_SPOT_INDEX;
    int32_t m_state = STATE_NONE;
    dslib::Ref<Hud> m_hud;
    WrapAreaSpriteObject* m_spotSprite = nullptr;
    std::string m_hintKey1;
    std::string m_hintKey2;
    // Members, so never flagged as owned: the scene must not delete them.
    WrapAreaSpriteObject m_bird;
    WrapAreaSpriteObject m_cover;
    WrapAreaSpriteObject m_clock;
    std::vector<HidingSpotData> m_hidingSpots;
    std::vector<HomeInteractable*> m_interactables;
};

}  // namespace game
