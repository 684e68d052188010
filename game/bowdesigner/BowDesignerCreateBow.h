// The bow designer's fold page: the player folds the cut ribbon into a bow in two folds, each by
// tracing the path an animated guide sprite marks. The guide advances frame by frame under the
// stylus; a traced path plays the ribbon's fold animation and a praise line, and after the second
// fold the page moves on to decorating.
#pragma once

#include <cstdint>
#include <vector>

#include "game/bowdesigner/GuideTrace.h"
#include "game/minigame/MinigamePage.h"

namespace dslib {
class NewSpriteObject;
class Object;
}  // namespace dslib

namespace game {

class BowDesignerGame;

class BowDesignerCreateBow : public MinigamePage {
public:
    enum HintStatusId : uint32_t {
        HINT_AVAILABLE = 0,
        HINT_WITHHELD = 1,
    };

    enum RibbonFoldState : uint32_t {
        FOLD_FIRST = 0,
        FOLD_SECOND = 1,
        FOLD_NOT_STARTED = 2,
        FOLD_FOLDED = 3,
    };

    static dslib::GenericMenuID const ID;
    static char const* const s_RIBBON_STATE_PREFIX;
    static char const* const SFX_SWIPE;
    static char const* const FOLD_SFX[2];
    static MinigameCutsceneData const s_csdFrameIntroLooping;
    static MinigameCutsceneData const s_csdFrameInstructToFold1;
    static MinigameCutsceneData const s_csdFrameFinalLooping;
    static MinigameCutsceneData const s_csdFrameInstructToFold2;
    static MinigameCutsceneData const s_csdFramePromptToAttempt;
    static MinigameCutsceneData const s_csdFramePromptYourTurn;
    static MinigameCutsceneData const s_csdFrameRibbonAnimFold1;
    static MinigameCutsceneData const s_csdFrameCorrectFold1;
    static MinigameCutsceneData const s_csdFrameRibbonAnimFold2;
    static MinigameCutsceneData const s_csdFrameCorrectFold2;
    static MinigameCutsceneData const s_csdLoopSequence1[2];
    static MinigameCutsceneData const s_csdLoopSequence2[2];
    static MinigameCutsceneData const s_csdRewardFrameArray[2][2];

    BowDesignerCreateBow(BowDesignerGame* hub, unsigned menuId);
    ~BowDesignerCreateBow() override;

    void update() override;
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }
    void actOnInput(dslib::Event<dslib::InputEvent> const& event) override;
    void initIdleSequenceDir() override;

    void respondToHintButton();
    void setRibbonState(RibbonFoldState state);
    void advanceRibbonState();
    void loadAndPlayGuideSet(unsigned set);
    // One guide point per frame of the guide sprite: the centre of the frame's first vulnerable box.
    void extractRefPointData();
    void stopAndHideGuideSet();
    bool isRibbonAnimPlaying() const;
    void playRibbonAnim();
    void setHintEnabled(HintStatusId status);
    void promptToFoldRibbon(bool hint);
    void promptToAttempt();
    void provideCorrectFeedback();
    void exitStep();

    static void promptToAttemptCB(void* page);
    static void inactivePromptCB(void* page);
    static void playCurRibbonAnimCB(void* page);
    static void exitStepCB(void* page);
    // Holds the reward queue while the fold animation plays; then moves on to the next fold.
    static bool isRibbonAnimPlayingCB(void* page);

    bool isInputEnabled() const { return m_inputEnabled; }
    RibbonFoldState getFoldState() const { return m_foldState; }
    HintStatusId getHintStatus() const { return m_hintStatus; }
    bowdesigner::GuideTrace const& getTrace() const { return m_trace; }
    dslib::NewSpriteObject* getGuideSprite() const { return m_pGuideSprite; }
    dslib::NewSpriteObject* getRibbonSprite() const { return m_pRibbonSprite; }
    dslib::NewSpriteObject* getStylusSprite() const { return m_pStylusSprite; }
    uint32_t getSwipeSoundHandle() const { return m_swipeSound; }

private:
    void showStylusLooping();
    // The guide sprite follows the frame the path shows.
    void showTracedFrame();
    void updateSwipeSound();

    bool m_inputEnabled = false;
    HintStatusId m_hintStatus = HINT_AVAILABLE;
    RibbonFoldState m_foldState = FOLD_NOT_STARTED;
    bowdesigner::GuideTrace m_trace;
    dslib::NewSpriteObject* m_pRibbonSprite;
    dslib::NewSpriteObject* m_pGuideSprite;
    dslib::NewSpriteObject* m_pStylusSprite;
    dslib::Object* m_pHintButton;
    BowDesignerGame* m_pHub;
    std::vector<unsigned> m_idleSequenceIds;
    uint32_t m_swipeSound = NO_SFX;
};

}  // namespace game
