/*
 * Builds the intro's bows and plays the opening cutscene, then hands over to the word match. Each
 * bow is made from a numbered slot sprite, carries no word, and bobs inside the box spanned by the
 * "topLeft" and "bottomRight" objects. Whether the save records an earlier play picks which of the
 * two cutscene frames runs.
 */
#include "game/butterflybows/ButterflyBowsIntro.h"

#include <string>

#include "dslib/scene/ClassId.h"
#include "game/butterflybows/ButterflyBow.h"
#include "game/butterflybows/ButterflyBowsDefs.h"
#include "game/butterflybows/ButterflyBowsGame.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"

namespace game {

namespace {

// The line list for the returning-player frame, whose count of 3 must match this array's size.
const char* const s_SUBSEQUENT_ORLET_INTROS[] = {"MG_BB_ORLET_START2", "MG_BB_ORLET_START3", "MG_BB_ORLET_START4"};

}  // namespace

dslib::GenericMenuID const ButterflyBowsIntro::ID = dslib::GenericMenu::getTypeIDByName("game::ButterflyBowsIntro");

// The first-play frame names a single line and passes no list (count 0); the frame below does the
// reverse.
MinigameCutsceneData const ButterflyBowsIntro::s_csdInitialEntranceFrame = {
    1, "MG_BB_ORLET_START1", nullptr, 0, 2, &MinigameIntroPage::triggerAdvanceToNextStepCB, nullptr, ics::WAIT, 20,
};

MinigameCutsceneData const ButterflyBowsIntro::s_csdSubsequentEntranceFrame = {
    1, nullptr, s_SUBSEQUENT_ORLET_INTROS, 3, 2, &MinigameIntroPage::triggerAdvanceToNextStepCB, nullptr, ics::WAIT, 20,
};

// m_bows starts as NUM_BOWS null entries, so a slot the menu lacks stays null at its index.
ButterflyBowsIntro::ButterflyBowsIntro(ButterflyBowsGame* hub, unsigned menuId)
    : MinigameIntroPage("ButterflyBows_Intro", hub, menuId), m_bows(NUM_BOWS, nullptr)
{
    buildBows();
    playMinigameIntro();
}

ButterflyBowsIntro::~ButterflyBowsIntro()
{
    // Null entries for missing slots are passed to dispose as well.
    for (ButterflyBow* bow : m_bows) {
        ButterflyBowTouchable::dispose(bow);
    }
}

void ButterflyBowsIntro::buildBows()
{
    const dslib::basic_sBox<int> box =
        ButterflyBowTouchable::flightBoxBetween(getObject("topLeft"), getObject("bottomRight"));
    // Slot names count from 1, so slot n is stored at index n - 1.
    for (unsigned n = 1; n <= NUM_BOWS; ++n) {
        const std::string name = bbgdefs::SLOT_OBJECT_PREFIX + std::to_string(n);
        dslib::Object* slot = getObject(name);
        // A menu without the slot has no bow there.
        if (slot == nullptr || !slot->instanceOf(dslib::CLASS_SPRITE_OBJECT)) {
            continue;
        }
        ButterflyBow* bow = new ButterflyBow(static_cast<dslib::NewSpriteObject*>(slot)->getResource(),
                                             slot->getAbsPosition(), dslib::Ref<bbgdefs::BBGWordInfo>(), this);
        m_bows[n - 1] = bow;
        // The bow takes the slot's place under its parent; the slot is erased only after its
        // resource and position have been read.
        if (slot->getParent() != nullptr) {
            slot->getParent()->add(bow);
        }
        bow->enableBob(box, BOW_SPEED);
        eraseObject(name);
    }
}

void ButterflyBowsIntro::playMinigameIntro()
{
    const save::Save* save = the.m_pSave;
    // Without a save, the intro plays as a first play.
    if (save != nullptr && save->getHasPlayed(MinigamesEnum::BUTTERFLY_BOWS)) {
        setTouchAdvances(true);
        playCutscene(&s_csdSubsequentEntranceFrame, 0);
    } else {
        playCutscene(&s_csdInitialEntranceFrame, 0);
    }
}

// The word match always follows the intro.
unsigned ButterflyBowsIntro::getNextGameStepId()
{
    return ButterflyBowsGame::PAGE_WORD_MATCH;
}

}  // namespace game
