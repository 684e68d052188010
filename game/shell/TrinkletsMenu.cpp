#include "game/shell/TrinkletsMenu.h"

#include <string>

#include "dslib/scene/BaseGame.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"

namespace game {

namespace {

char const* const TRINKLET_BASE_RESOURCE = "ui/trinklets/";
char const* const TRINKLET_DISABLED_RESOURCE = "_disabled_up";
char const* const TRINKLET_UP_RESOURCE = "_up";
char const* const TRINKLET_DOWN_RESOURCE = "_down";

// Touching now, not before, and not dragged.
constexpr uint32_t kTouchFlags = dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING |
                                 dslib::Object::FLAG_DRAGGING | dslib::Object::FLAG_WAS_DRAGGING;

std::string look(unsigned item, char const* suffix)
{
    return TRINKLET_BASE_RESOURCE + std::to_string(item) + suffix;
}

}  // namespace

dslib::GenericMenuID const TrinkletsMenu::ID = dslib::GenericMenu::getTypeIDByName("TrinkletsMenu");

TrinkletsMenu::TrinkletsMenu() : dslib::GenericMenu("TrinkletsMenu")
{
    if (dslib::CarvSound* const sound = the.m_pCarvSound) {
        sound->queueVO("Trinklets_Nar_Welcome_1.ogg", false);
        sound->queueVO("Trinklets_Nar_Welcome_2.ogg", false);
    }
    for (unsigned n = 0; n < Trinklet::kCount; ++n) {
        auto* const item = dynamic_cast<dslib::NewSpriteObject*>(getObject("trinklet" + std::to_string(n)));
        m_items[n] = item;
        if (item == nullptr) {
            continue;
        }
        item->raiseFlags(dslib::Object::FLAG_TOUCHABLE);
        const Trinklet::ID id = static_cast<Trinklet::ID>(n);
        char const* const suffix = !Trinklet::isAvailable(id)  ? TRINKLET_DISABLED_RESOURCE
                                   : Trinklet::isActivated(id) ? TRINKLET_DOWN_RESOURCE
                                                               : TRINKLET_UP_RESOURCE;
        item->setResource(look(n, suffix), true);
    }
    SoundUtil::playUIMusic();
}

TrinkletsMenu::~TrinkletsMenu() = default;

void TrinkletsMenu::update()
{
    dslib::GenericMenu::update();
    if (the.m_pPlayer != nullptr && the.m_pPlayer->isHomeTouched()) {
        if (the.m_pGame != nullptr) {
            the.m_pGame->returnToLastGameState(true);
        }
        return;
    }
    for (unsigned n = 0; n < Trinklet::kCount; ++n) {
        dslib::NewSpriteObject* const item = m_items[n];
        if (item == nullptr || (item->getFlags() & kTouchFlags) != dslib::Object::FLAG_TOUCHING) {
            continue;
        }
        const Trinklet::ID id = static_cast<Trinklet::ID>(n);
        if (!Trinklet::isAvailable(id)) {
            Trinklet::playTrinkletVOPhrase(id);
            continue;
        }
        const bool on = !Trinklet::isActivated(id);
        item->setResource(look(n, on ? TRINKLET_DOWN_RESOURCE : TRINKLET_UP_RESOURCE), true);
        Trinklet::setActivated(id, on);
        if (on) {
            Trinklet::playTrinkletVOPhrase(id);
        }
    }
}

void TrinkletsMenu::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state != dslib::ButtonState::DOWN || id != BACK_BUTTON_ID) {
        return;
    }
    SoundUtil::playBackSFX();
    StateUtil::gotoMainMenu();
}

}  // namespace game
