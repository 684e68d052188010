// The person playing, for the whole run: the keys just pressed, the touch in world coordinates, the
// idle time, the home key, the run's switches, minigame levels and the learning records sent to the
// platform's usage log.
#pragma once

#include <cstdint>
#include <string>

#include "Kelm/DebugMPI.h"
#include "Kelm/InputMPI.h"
#include "dslib/core/math/Vector.h"
#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"
#include "game/minigame/MinigameDefs.h"

namespace game {

class Player : public dslib::Listener<dslib::InputEvent> {
public:
    // Key bits of the input event.
    static constexpr uint16_t KEY_A = 0x0001;
    static constexpr uint16_t KEY_HOME = 0x0008;
    static constexpr uint16_t KEY_RIGHT = 0x0010;
    static constexpr uint16_t KEY_LEFT = 0x0020;
    static constexpr uint16_t KEY_TABLET_RIGHT = 0x0040;
    static constexpr uint16_t KEY_TABLET_LEFT = 0x0080;
    static constexpr uint16_t KEY_HINT = 0x2000;
    // Keys without a function in this game; they are answered with the limit sound.
    static constexpr uint16_t KEYS_WITHOUT_FUNCTION = 0x0303;
    // A question without a logging id: no answer or hint record is written for it.
    static constexpr uint32_t kNoQuestionId = 0xFFFFFFFFu;

    // Reads the developer switch and the locale and listens to the engine's input manager.
    Player();
    ~Player() override;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void receive(dslib::Event<dslib::InputEvent> const& event) override;
    // Per host frame, after the engine frame: the idle time grows while nothing speaks and no
    // game-state change runs.
    void update();

    void resetInactiveTime() { m_inactiveTicks = 0; }
    uint32_t getInactiveTime() const { return m_inactiveTicks; }
    void setCheckForInactivity(bool check) { m_checkForInactivity = check; }
    bool getCheckForInactivity() const { return m_checkForInactivity; }

    // Newly pressed in the latest event, and never while a game-state change runs.
    bool isHintButtonTouched() const;
    bool isHomeTouched() const;
    // Held in the latest event (the tablet has its own d-pad bits).
    bool isDPadLeftTouched() const;
    bool isDPadRightTouched() const;
    // The latest input event as the input manager sent it.
    dslib::InputEvent const& getLastInputEvent() const { return m_lastEvent; }
    // The latest touch plus the 2D camera's top-left corner, in 20.12.
    dslib::basic_sVector<int> getWorldTouchPos() const;

    bool isEnGb() const { return m_isEnGb; }
    bool getAutoLevel() const { return m_autoLevel; }
    void setAutoLevel(bool on) { m_autoLevel = on; }
    bool getFullCutscene() const { return m_fullCutscene; }
    void setFullCutscene(bool on) { m_fullCutscene = on; }
    // Whether the how-to-play sequence of a minigame type was shown in this run (never saved).
    bool hasHTPPlayed(MinigamesEnum::GameType game) const;
    void setHTPPlayed(MinigamesEnum::GameType game);

    // The save object's levels of minigame types 0..3; 0, or nothing, for other types.
    unsigned getMinigameLevel(MinigamesEnum::GameType game) const;
    unsigned getMinigameSubLevel(MinigamesEnum::GameType game) const;
    void levelUp(MinigamesEnum::GameType game);
    void levelDown(MinigamesEnum::GameType game);
    // After a play of a curricular minigame: up on enough correct answers, down on too few.
    void evaluateMinigameLevel(MinigamesEnum::GameType game);

    // Leaves the title for the device's menu as a user exit.
    void returnHome();
    // Sequencer callback: returnHome on the game's player.
    static void exitToDeviceAppMenuCB(void* data);
    // Requests the title menu unless it already shows; true when it requested it.
    bool attemptTransToTitleMenu();

    void logHintRequest(unsigned questionId, std::string const& text);
    void logMinigameAnswer(unsigned questionId, AnswerId answer);
    // Logs the achievement once per skill code, the first time the milestone store sees the code.
    void logMilestoneEvent(unsigned achievementId, std::string const& skillCode) const;
    // Starts the platform's base tutorial with the tutorial's id.
    void playBaseTutorial(unsigned tutorialId);

    // The platform's developer switch, read when the player is made.
    static bool ms_areCheatsEnabled;

private:
    Carvossa::Kelm::CDebugMPI m_debug;
    dslib::InputEvent m_lastEvent;
    Carvossa::Kelm::CButtonEventQueue m_buttonQueue;
    bool m_isEnGb = false;
    bool m_autoLevel = true;
    bool m_fullCutscene = true;
    uint32_t m_inactiveTicks = 0;
    bool m_checkForInactivity = false;
    uint8_t m_htpPlayedBits = 0;
};

}  // namespace game
