// The party room in party time: the surprise (the narrator's and the assistant's opening lines, the
// lights out, the switch, the fanfare and confetti as the guests appear), then the party itself with
// its quit panel, and the record of which guests and party things the player has touched.
#pragma once

#include <cstdint>

#include "dslib/core/Ref.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/GenericMenu.h"
#include "game/rooms/PartyLevel.h"
#include "game/util/SimpleStateMachine.h"

namespace game {

class HudParty;

class PartyTime : public PartyLevel {
public:
    enum State : unsigned {
        STATE_START = 0,
        STATE_INTRO_NARR = 1,
        STATE_INTRO_ORLET = 2,
        STATE_LIGHT_SWITCH_DOWN = 3,
        STATE_LIGHT_SWITCH_UP = 4,
        STATE_CONFETTI = 5,
        STATE_PELLINE_START = 6,
        STATE_PARTY = 7,
        STATE_QUIT_CONFIRM = 8,
    };

    static constexpr const char* LIGHT_SWITCH_DOWN_RESOURCE = "cutscenes/surprise/switch_down";
    static constexpr const char* LIGHT_SWITCH_UP_RESOURCE = "cutscenes/surprise/switch_up";
    static constexpr const char* CONFETTI_RESOURCE = "particles/party_confetti";
    static constexpr const char* SFX_LIGHTS = "TURN_ON_LIGHTS_SFX.ogg";
    static constexpr const char* SFX_FANFARE = "PARTY_FANFARE_SFX.ogg";
    static const char* const s_ORLET_START[5];
    static const char* const s_INACTIVITY_PROMPTS[2];
    static constexpr unsigned kConfettiCount = 3;
    static constexpr uint32_t kNoSound = 0xFFFFFFFFu;

    PartyTime();
    ~PartyTime() override;

    void update() override;
    // Input reaches the level once the machine has left its start state.
    void handleInput(const dslib::InputEvent& event) override;
    // During the party the two prompts alternate; in the quit panel it asks again; otherwise none.
    const char* getInactivityPromptFileName() override;

    // Whether the party's characters, things, decorations and the camera respond to the player. The
    // assistant's composite figure is not switched.
    void setPartyInteractionEnabled(bool enabled);

    // Touch record: a party character by its character id, a party thing by its type (5..12).
    void noteTouchedPartyCharacter(int n);
    void noteTouchedPartyInteractable(int type);
    bool hasTouchedAllCharacters() const;
    bool hasTouchedAllInteractables() const;
    bool hasTouchedAll() const;

    // The level of the current game state when that is party time; null otherwise.
    static PartyTime* getPartyTimeLevel();

    // HUD button handlers; each acts on a press (DOWN) only.
    static void handleConfirmButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handleBackButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handleQuitNoButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handleQuitYesButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);

    // Field access.
    ssmachine::SimpleStateMachine& getMachine() const { return *m_machine; }
    unsigned getState() const { return m_machine->m_curState; }
    dslib::NewSpriteObject& getSwitch() { return m_switch; }
    dslib::NewSpriteObject& getConfetti(unsigned i) { return m_confetti[i < kConfettiCount ? i : 0]; }
    uint32_t getFanfareHandle() const { return m_fanfareHandle; }
    uint16_t getTouchedCharacters() const { return m_touchedCharacters; }
    uint16_t getTouchedInteractables() const { return m_touchedInteractables; }
    HudParty* getPartyHud() const;

private:
    // The number of characters the touch record needs: the party characters and the composite.
    unsigned characterCount() const;

    unsigned stateTransDecisionHandler(unsigned state);
    ssmachine::TransResult stateTransitionHandler(unsigned state);
    void enterState(unsigned state);
    void startConfetti();
    void showGuests();

    ssmachine::StateStatusId handleInitState();
    ssmachine::StateStatusId handleIntroNarr();
    ssmachine::StateStatusId handleIntroOrlet();
    ssmachine::StateStatusId handleLightSwitchDown();
    ssmachine::StateStatusId handleLightSwitchUp();
    ssmachine::StateStatusId handleConfetti();
    ssmachine::StateStatusId handlePellineStart();
    ssmachine::StateStatusId handlePartyTime();
    ssmachine::StateStatusId doNothing();

    dslib::Ref<ssmachine::SimpleStateMachine> m_machine;
    dslib::NewSpriteObject m_switch;
    dslib::NewSpriteObject m_confetti[kConfettiCount];
    uint32_t m_fanfareHandle = kNoSound;
    uint16_t m_touchedCharacters = 0;
    uint16_t m_touchedInteractables = 0;
    uint32_t m_promptIndex = 1;
};

}  // namespace game
