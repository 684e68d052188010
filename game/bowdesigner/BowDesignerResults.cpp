/*
 * Shows the finished bow, rebuilt at full size from the hub's design, while a completion line
 * plays. initBow swaps the page's bow sprite to the blank bow for the chosen ribbon. It adds one
 * child sprite for each filled slot, at the slot's saved position, with priority order plus 5.
 * Glitter, if chosen, goes beneath the gems at priority 4. The confirm button stops the cutscene
 * and hands control to exitResultCallback.
 */
#include "game/bowdesigner/BowDesignerResults.h"

#include <cstdint>
#include <string>

#include "dslib/core/GlobalTable.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "game/bowdesigner/BowDesignerDefs.h"
#include "game/bowdesigner/BowDesignerGame.h"
#include "game/bowdesigner/PageObjects.h"

namespace game {

namespace {

// A gem's priority is its placement order plus this base. Order 0 draws at 5 and order 3 at 8, so
// every gem lies above the glitter at 4.
constexpr int kGemPriorityBase = 5;
constexpr int kGlitterPriority = 4;

// Keeps the low 32 bits of the 64-bit value, so an oversized product wraps around instead of
// overflowing int arithmetic.
int wrap32(int64_t value)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// An owned child of the bow, drawn unscaled.
dslib::NewSpriteObject* partOfBow(std::string const& path)
{
    // With no resource manager, the sprite gets an empty resource reference.
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    auto* part = new dslib::NewSpriteObject(
        manager != nullptr ? manager->get(path) : dslib::ResourceRef<dslib::ResourceData, 0>(),
        dslib::NewSpriteObject::TYPE_BILLBOARD, true);
    part->raiseFlags(dslib::Object::FLAG_OWNED);
    // 4096 on each axis matches the 4096 factor that turns whole pixels into positions.
    part->setScale(dslib::basic_sVector<int>(4096, 4096, 4096));
    return part;
}

}  // namespace

dslib::GenericMenuID const BowDesignerResults::ID = dslib::GenericMenu::getTypeIDByName("game::BowDesignerResults");

char const* const BowDesignerResults::BOW_RESOURCE_PATH = "minigames/BowDesigner/blankBows/large/BlankBow";
char const* const BowDesignerResults::s_BDSPellineResponseStatements[3] = {
    "MG_BDS_PELLINE_COMPLETE1",
    "MG_BDS_PELLINE_COMPLETE2",
    "MG_BDS_PELLINE_COMPLETE4",
};
MinigameCutsceneData const BowDesignerResults::s_csdBSDPellineResponseFrame = {
    1, nullptr, s_BDSPellineResponseStatements, 3, 0, nullptr, nullptr, ics::WAIT, 20,
};

BowDesignerResults::BowDesignerResults(BowDesignerGame* hub, unsigned menuId)
    : MinigameResultPage("BowDesigner_Result", hub, menuId),
      m_pBowSprite(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "spriteBow")),
      m_pHub(hub)
{
    // The bow is built before the completion line starts.
    initBow();
    playCutscene(&s_csdBSDPellineResponseFrame, 0);
}

BowDesignerResults::~BowDesignerResults() = default;

void BowDesignerResults::initBow()
{
    // If the layout lacks spriteBow or the hub is absent, the page keeps the bow as authored.
    if (m_pBowSprite == nullptr || m_pHub == nullptr) {
        return;
    }
    save::BowData const& design = m_pHub->getBowData();
    // Ribbon 24, meaning no ribbon chosen, reads as ribbon 0's suffix, so some blank bow always
    // loads.
    m_pBowSprite->setResource(std::string(BOW_RESOURCE_PATH) + BowDesignerDefs::getRibbonTypeName(design.ribbon), true);
    for (BowDesignerDefs::DecoSlot const& slot : design.decoSlots) {
        // Skips empty slots (kind 7) and any kind above the gem range.
        if (slot.deco >= BowDesignerDefs::DECO_TYPE_COUNT) {
            continue;
        }
        dslib::NewSpriteObject* gem = partOfBow(BowDesignerDefs::getDecoInstancePath(
            BowDesignerDefs::DecoTypeId(slot.deco), BowDesignerDefs::BOW_SIZE_FULL));
        // Whole pixels become positions: slot x = -3 becomes -3 × 4096 = -12288.
        gem->setPosition(dslib::basic_sVector<int>(wrap32(int64_t(slot.x) * 4096), wrap32(int64_t(slot.y) * 4096), 0));
        // For example, a gem placed with order 2 gets priority 7.
        gem->setPriority(wrap32(int64_t(slot.order) + kGemPriorityBase));
        m_pBowSprite->add(gem);
    }
    // Skipped when no glitter was chosen. The glitter takes no position and stays at the bow's
    // origin.
    if (design.glitter != save::BowData::kNoGlitter) {
        dslib::NewSpriteObject* glitter = partOfBow(BowDesignerDefs::getGlitterInstancePath(
            BowDesignerDefs::GlitterTypeId(design.glitter), BowDesignerDefs::BOW_SIZE_FULL));
        glitter->setPriority(kGlitterPriority);
        glitter->setVisible(true);
        glitter->playAnim(true, false);
        m_pBowSprite->add(glitter);
    }
}

void BowDesignerResults::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    // Only the release of the confirm button ends the page, and a press alone does nothing.
    if (state == dslib::ButtonState::UP && id == BUTTON_CONFIRM) {
        // The cutscene is stopped first so the completion line does not run on after the exit.
        terminateCutscene();
        exitResultCallback(this);
    }
}

}  // namespace game
