// The two small page bases: an intro that moves on to the next page once, by touch or by a scripted
// step, and a result page whose confirm button ends the minigame as completed.
#pragma once

#include <cstdint>
#include <string>

#include "game/minigame/MinigamePage.h"

namespace dslib {
class Object;
}

namespace game {

class MinigameIntroPage : public MinigamePage {
public:
    static dslib::GenericMenuID const ID;

    MinigameIntroPage(std::string const& menuName, dslib::BaseMenuHub* hub, unsigned menuId);
    ~MinigameIntroPage() override;

    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }
    void actOnInput(dslib::Event<dslib::InputEvent> const& event) override;
    virtual unsigned getNextGameStepId() = 0;
    virtual void advanceToNextStep();

    static void triggerAdvanceToNextStepCB(void* page);

    void setTouchAdvances(bool on) { m_touchAdvances = on; }
    bool getTouchAdvances() const { return m_touchAdvances; }
    bool hasAdvanced() const { return m_advanced != 0; }

private:
    bool m_touchAdvances = false;
    uint8_t m_advanced = 0;
    dslib::Object* m_pBackButton;
};

class MinigameResultPage : public MinigamePage {
public:
    static dslib::GenericMenuID const ID;
    static MinigameCutsceneData const s_Exit;

    MinigameResultPage(std::string const& menuName, dslib::BaseMenuHub* hub, unsigned menuId);
    ~MinigameResultPage() override;

    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }

    void exitResult();
    static void exitResultCallback(void* page);
};

}  // namespace game
