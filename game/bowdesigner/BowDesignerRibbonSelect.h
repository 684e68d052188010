// The bow designer's ribbon choice: 24 spools, of which the locked ones show an empty spool and
// explain why when tapped. The chosen ribbon goes into the design and the page moves on after a
// spoken confirmation; the choice is final.
#pragma once

#include <cstdint>
#include <vector>

#include "game/bowdesigner/BowDesignerDefs.h"
#include "game/minigame/MinigamePage.h"

namespace dslib {
class NewSpriteObject;
class Object;
}  // namespace dslib

namespace game {

class BowDesignerGame;

class BowDesignerRibbonSelect : public MinigamePage {
public:
    static dslib::GenericMenuID const ID;
    static char const* const s_chooseRibbon[3];
    static MinigameCutsceneData const s_csdPromptToChooseRibbon;
    static MinigameCutsceneData const s_csdFrameConfirmationFB;
    static char const* const EMPTY_SPOOL_RESOURCE;

    BowDesignerRibbonSelect(BowDesignerGame* game, unsigned menuId);
    ~BowDesignerRibbonSelect() override;

    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }
    void actOnInput(dslib::Event<dslib::InputEvent> const& event) override;
    void initIdleSequenceDir() override;

    // Ribbons 6 and 7 need their bonus items; the others unlock one by one as bows are delivered.
    bool isRibbonLocked(unsigned id) const;
    // Acts on the first spool, in ribbon order, whose touch began in this frame.
    void checkAndSelectRibbon();
    void selectRibbon(unsigned id);
    // Announces a newly unlocked ribbon once.
    void checkRibbonUnlocked();
    void handleHintRequest();
    void promptToChooseRibbon();
    void playMinigameIntro();
    void provideConfirmFeedback();
    void exitStep();

    static void introCB(void* page);
    static void promptRibbonChoiceCB(void* page);
    static void exitStepCB(void* page);

    bool isInputEnabled() const { return m_inputEnabled; }
    dslib::NewSpriteObject* getSpool(unsigned id) const { return id < kRibbonCount ? m_spools[id] : nullptr; }
    dslib::NewSpriteObject* getSelectedSpool() const { return m_pSelectedSpool; }
    dslib::Object* getSpoolHighlight() const { return m_pSpoolHighlight; }
    dslib::NewSpriteObject* getButtonHighlighter() const { return m_pButtonHighlighter; }

private:
    static constexpr unsigned kRibbonCount = BowDesignerDefs::kRibbonTypeCount;

    BowDesignerGame* m_pGame;
    dslib::NewSpriteObject* m_pButtonHighlighter;
    dslib::NewSpriteObject* m_pSelectedSpool = nullptr;
    dslib::Object* m_pSpoolHighlight;
    uint32_t m_maxUnlockedRibbonId;
    dslib::NewSpriteObject* m_spools[kRibbonCount];
    std::vector<unsigned> m_idleSequenceIds;
    bool m_inputEnabled = true;
};

}  // namespace game
