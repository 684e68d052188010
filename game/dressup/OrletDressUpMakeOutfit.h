// The free page that ends the dress-up minigame: three rows of special clothing (three ready-made
// outfits, one of them the bonus outfit when that bonus item is on); the child combines a head, torso
// and feet item, confirms, and the outfit is saved for the assistant to wear in the party room.
#pragma once

#include "game/dressup/ClothingRowsPage.h"
#include "game/save/Slot.h"

namespace game {

inline constexpr const char* CUSTOMIZE_INTRO_SOUND_FILE = "MG_OD_NARR_OUTFIT_BEG2";
inline constexpr const char* CUSTOMIZE_FINAL_STING = "SFX_GENERIC_FINALE";
inline constexpr const char* CUSTOMIZE_OUTRO_SOUND_FILES[5] = {
    "MG_OD_ORLET_REACTION", "MG_OD_ORLET_REACTION2", "MG_OD_ORLET_REACTION3", "MG_OD_ORLET_REACTION4",
    "MG_OD_ORLET_REACTION5",
};

// One section of the saved outfit from a clothing item: its category and colour, the variant digit
// that ends its name (1 when there is none) and whether it is a special item. Null leaves out as it is.
void fillOrletOutfitItem(odgdefs::ItemInfo const* item, save::OutfitItemData& out);

class OrletDressUpMakeOutfit : public ClothingRowsPage {
public:
    enum State : unsigned {
        STATE_WAIT_FOR_SCREEN = 0,
        STATE_COMPOSITION = 1,
        STATE_SAVE_AND_LEAVE = 2,
        STATE_IDLE = 3,
        STATE_IDLE_END = 4,
    };

    // The downloadable bonus item whose outfit the page may offer, and that outfit's special position.
    static constexpr unsigned BONUS_TRINKLET = 1;
    static constexpr int BONUS_OUTFIT_VARIANT = 2;

    static dslib::GenericMenuID const ID;

    OrletDressUpMakeOutfit(OrletDressUpGame* hub, unsigned pageId);
    ~OrletDressUpMakeOutfit() override;

    void update() override;
    void evalButtonPress(dslib::ButtonState::Type state, unsigned id) override;
    dslib::GenericMenuID getClassId() const override { return ID; }
    bool isA(dslib::GenericMenuID id) const override { return id == ID || MinigamePage::isA(id); }
    void resetInactivityCount() override;
    // Rows freeze while a button is held, and for good once the outfit is confirmed.
    bool canScrollSprites() const override;

    void loadOptionData();
    static void initCustomizeOutfitStateMachine(OrletDressUpMakeOutfit* page);
    ssmachine::StateStatusId handleInactiveState();
    ssmachine::StateStatusId handleOutfitComposition();
    ssmachine::StateStatusId handleResultsAndExit();
    ssmachine::StateStatusId doNothing() { return ssmachine::SS_RUNNING; }
    unsigned stateTransDecisionHandler(unsigned next);
    ssmachine::TransResult stateTransitionHandler(unsigned state);
    static void triggerExitCB(void* page);
    static void triggerResultsEvalCB(void* page);

    dslib::NewButton* getBackButton() const { return m_backButton; }
    bool isButtonDown() const { return m_buttonDown; }

protected:
    unsigned compositionState() const override { return STATE_COMPOSITION; }

private:
    dslib::NewButton* m_backButton = nullptr;
    // A button of the page is held down.
    bool m_buttonDown = false;
    bool m_confirmed = false;
};

}  // namespace game
