// The first page of the dress-up minigame: the assistant greets the child, at length on a first play,
// otherwise with one of five short greetings that a touch may cut short; then the colour page follows.
#pragma once

#include "dslib/core/Ref.h"
#include "game/minigame/MinigameIntroPage.h"
#include "game/util/SimpleStateMachine.h"

namespace game {

class OrletDressUpGame;

inline constexpr const char* ORLET_FIRST_PLAY_INTRO_SOUND_FILE = "MG_OD_ORLET_FIRST";
inline constexpr const char* ORLET_SUBSEQUENT_PLAY_INTRO_SOUND_FILES[5] = {
    "MG_OD_ORLET_START1", "MG_OD_ORLET_START2", "MG_OD_ORLET_START3", "MG_OD_ORLET_START4", "MG_OD_ORLET_PART3START",
};

class OrletDressUpIntro : public MinigameIntroPage {
public:
    enum State : unsigned {
        STATE_WAIT_FOR_SCREEN = 0,
        STATE_FIRST_PLAY = 1,
        STATE_GREETING = 2,
        STATE_ADVANCE = 3,
    };

    static dslib::GenericMenuID const ID;

    OrletDressUpIntro(OrletDressUpGame* hub, unsigned id);
    ~OrletDressUpIntro() override;

    void update() override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigameIntroPage::isA(id); }
    unsigned getNextGameStepId() override { return 1; }

    static void initOrletDressUpIntroStateMachine(OrletDressUpIntro* page);

    ssmachine::StateStatusId handleInactiveState();
    ssmachine::StateStatusId handleIntroProceedings();
    ssmachine::StateStatusId doNothing() { return ssmachine::SS_RUNNING; }
    unsigned stateTransDecisionHandler(unsigned next);
    ssmachine::TransResult stateTransitionHandler(unsigned state);

    bool isFirstPlay() const { return m_firstPlay; }
    ssmachine::SimpleStateMachine* getMachine() const { return m_machine.get(); }

private:
    dslib::Ref<ssmachine::SimpleStateMachine> m_machine;
    bool m_firstPlay = false;
};

}  // namespace game
