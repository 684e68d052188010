// The bow designer's decorating page: the folded bow stands in the chosen ribbon; the player picks a
// gem kind and places up to twenty gems on the allowed areas of the bow, erases gems, sprays one of
// four glitters over it (or takes it off again) and presses done, which saves the bow as the
// customer's order.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/math/Vector.h"
#include "game/minigame/MinigamePage.h"

namespace dslib {
class NewButton;
class NewRadioButton;
class NewSpriteObject;
class Object;
}  // namespace dslib

namespace game {

class BowDesignerGame;

class BowDesignerDecorateBow : public MinigamePage {
public:
    static constexpr uint32_t TOOL_NONE = 7;
    static constexpr uint32_t TOOL_ERASER = 8;
    static constexpr uint32_t kMaxGems = 20;
    static constexpr unsigned BUTTON_ERASER = 8;
    static constexpr unsigned BUTTON_FIRST_GEM = 1;
    static constexpr unsigned BUTTON_LAST_GEM = 7;
    static constexpr unsigned BUTTON_FIRST_GLITTER = 11;
    static constexpr unsigned BUTTON_LAST_GLITTER = 14;

    static dslib::GenericMenuID const ID;
    static char const* const LOCKED_GEM_RESOURCE;
    static char const* const LOCKED_GLITTER_RESOURCE;
    static char const* const BOW_STAND_RESOURCE_PATH;
    static MinigameCutsceneData const s_csdFrameStepIntro;
    static MinigameCutsceneData const s_csdFrameInstructToPick;
    static MinigameCutsceneData const s_csdFramePromptToConfirm;

    BowDesignerDecorateBow(BowDesignerGame* hub, unsigned menuId);
    ~BowDesignerDecorateBow() override;

    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }
    void actOnInput(dslib::Event<dslib::InputEvent> const& event) override;
    void initIdleSequenceDir() override;

    bool isWithinBowBounds(dslib::basic_sVector<int> const& pos) const;
    // Inside the bow stand's box, inside an allowed area (an attack box of its frame) and outside the
    // exclusion zones (vulnerable boxes) that overlap that area.
    bool isPosOnBowValid(dslib::basic_sVector<int> const& pos) const;
    void spawnGemToPlace(dslib::basic_sVector<int> const& pos);
    void notePlacmentOfGem();
    void cancelGemPlacement();
    // The eraser: removes the gem of the lowest slot under the point, at most one.
    void checkAndRemoveGem(dslib::basic_sVector<int> const& pos);
    void setToolButtonsTouchable(bool on);
    void respondToHintButton();
    void playStepIntro();
    void promptToDecorate();
    void promptToConfirm();
    void exitStep();

    static void promptToDecorateCB(void* page);
    static void promptToConfirmCB(void* page);
    static void promptToActionCB(void* page);
    static void highlightDoneButtonCB(void* page);
    static void colorDisabledDoneButtonTutorialCallback(void* page);

    bool isInputEnabled() const { return m_inputEnabled; }
    uint32_t getCurrentTool() const { return m_currentTool; }
    uint32_t getGemCount() const { return m_gemCount; }
    uint32_t getPlacementCounter() const { return m_placementCounter; }
    dslib::NewSpriteObject* getBowStand() const { return m_pBowStand; }
    dslib::NewSpriteObject* getPendingGem() const { return m_pPendingGem; }
    dslib::NewSpriteObject* getPlacedGem(unsigned slot) const
    {
        return slot < m_placedGems.size() ? m_placedGems[slot] : nullptr;
    }
    dslib::NewSpriteObject* getGlitterSprite() const { return m_pGlitterSprite; }
    dslib::NewButton* getDoneButton() const { return m_pDoneButton; }
    dslib::NewSpriteObject* getButtonHighlighter() const { return m_pButtonHighlighter; }
    dslib::NewSpriteObject* getStylusSprite() const { return m_pStylusSprite; }
    dslib::NewSpriteObject* getDemoStylus() const { return m_pDemoStylus; }
    dslib::NewSpriteObject* getDemoGem() const { return m_pDemoGem; }
    std::vector<dslib::NewRadioButton*> const& getGemButtons() const { return m_gemButtons; }
    std::vector<dslib::NewRadioButton*> const& getGlitterButtons() const { return m_glitterButtons; }

private:
    void collectToolButtons();
    void moveGlitterOntoBow();
    void setDoneEnabled(bool enabled);
    bool isDoneEnabled() const;
    void removeGlitter();
    void applyGlitter(unsigned glitter, dslib::NewRadioButton* button);
    uint32_t glitterId() const;
    void setGlitterId(uint32_t glitter);

    bool m_inputEnabled = false;
    uint32_t m_currentTool = TOOL_NONE;
    uint32_t m_gemCount = 0;
    uint32_t m_placementCounter = 0;
    dslib::NewSpriteObject* m_pBowStand;
    dslib::NewSpriteObject* m_pStylusSprite;
    dslib::NewSpriteObject* m_pButtonHighlighter;
    dslib::NewSpriteObject* m_pGlitterSprite;
    dslib::NewSpriteObject* m_pDemoStylus;
    dslib::NewSpriteObject* m_pDemoGem;
    dslib::NewSpriteObject* m_pPendingGem = nullptr;
    dslib::NewButton* m_pDoneButton;
    dslib::Object* m_pEraserButton;
    BowDesignerGame* m_pHub;
    std::vector<dslib::NewRadioButton*> m_gemButtons;
    std::vector<dslib::NewRadioButton*> m_glitterButtons;
    std::vector<dslib::NewSpriteObject*> m_placedGems;
};

}  // namespace game
