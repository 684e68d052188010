// The bow designer's ribbon cut: the player taps the scissors to cut the chosen ribbon off its spool.
// A first-time player is shown the gesture with an animated stylus first, and a hint or an idle
// prompt shows it again.
#pragma once

#include <cstdint>

#include "game/minigame/MinigamePage.h"

namespace dslib {
class NewSpriteObject;
class Object;
}  // namespace dslib

namespace game {

class BowDesignerGame;

class BowDesignerRibbonCut : public MinigamePage {
public:
    enum RibbonCutState : uint32_t {
        RIBBON_FLAT = 0,
        RIBBON_CUT = 1,
        RIBBON_NONE = 2,
    };

    static dslib::GenericMenuID const ID;
    static char const* const RIBBON_RESOURCE_PREFIX;
    static MinigameCutsceneData const s_csdFrameStepIntro;
    static MinigameCutsceneData const s_csdFrameInstructCut;
    static MinigameCutsceneData const s_csdFramePromptToAttempt;
    static MinigameCutsceneData const s_csdFrameCutAnim;
    static MinigameCutsceneData const s_csdFramePerformedCut;
    static MinigameCutsceneData const s_csdIntroSequence[2];

    BowDesignerRibbonCut(BowDesignerGame* game, unsigned menuId);
    ~BowDesignerRibbonCut() override;

    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }
    void actOnInput(dslib::Event<dslib::InputEvent> const& event) override;
    void initIdleSequenceDir() override;

    void setRibbonState(RibbonCutState state);
    void playStepIntro();
    void promptToCutRibbon();
    void promptToAttempt();
    void playCutAnimation();
    void provideCutFeedback();
    void respondToHintButton();
    void exitStep();

    static void promptToAttemptCB(void* page);
    static void playScissorsCutCB(void* page);
    static bool isScissorsAnimDoneCB(void* page);
    static void hintPromptCB(void* page);
    static void exitStepCB(void* page);

    bool isTouchEnabled() const { return m_touchEnabled; }
    RibbonCutState getRibbonState() const { return m_ribbonState; }
    dslib::NewSpriteObject* getScissors() const { return m_pScissors; }
    dslib::NewSpriteObject* getStylus() const { return m_pStylus; }
    dslib::Object* getSpool() const { return m_pSpool; }
    dslib::NewSpriteObject* getShownRibbon() const { return m_pShownRibbon; }
    dslib::NewSpriteObject* getRibbonSprite(RibbonCutState state) const
    {
        return state <= RIBBON_CUT ? m_ribbonSprites[state] : nullptr;
    }

private:
    // Enables or disables the on-screen hint button on the tablet model, which has no hint key.
    void setTabletHintEnabled(bool enabled);
    void showStylusDemonstration();

    bool m_touchEnabled = false;
    RibbonCutState m_ribbonState = RIBBON_NONE;
    dslib::NewSpriteObject* m_pScissors;
    dslib::Object* m_pSpool;
    dslib::NewSpriteObject* m_pStylus;
    dslib::NewSpriteObject* m_pShownRibbon = nullptr;
    BowDesignerGame* m_pGame;
    dslib::NewSpriteObject* m_ribbonSprites[2];
};

}  // namespace game
