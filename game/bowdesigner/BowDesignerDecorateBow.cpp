/*
 * Runs the bow designer's decorating step, where the player places gems on the bow stand, erases
 * them, sprays glitter and confirms. actOnInput turns touch press, drag and release into
 * spawnGemToPlace, notePlacmentOfGem, cancelGemPlacement or checkAndRemoveGem. evalButtonPress
 * picks the current tool, applies glitter or confirms. Gem records and the glitter id live in the
 * hub's bow data, and m_placedGems maps each hub slot back to its sprite. First-time players are
 * locked out of input while tutorial cutscenes play. The cutscene callbacks promptToDecorateCB,
 * promptToConfirmCB and the idle or hint path through promptToActionCB hand control back and
 * forth.
 */
#include "game/bowdesigner/BowDesignerDecorateBow.h"

#include <cstdlib>
#include <string>

#include "dslib/core/Utils.h"
#include "dslib/effects/StagingEffects.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/CarvSound.h"
#include "dslib/ui/NewRadioButton.h"
#include "game/bowdesigner/BowDesignerDefs.h"
#include "game/bowdesigner/BowDesignerGame.h"
#include "game/bowdesigner/PageObjects.h"
#include "game/minigame/PixelBox.h"
#include "game/save/Save.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"
#include "game/shell/Trinklet.h"
#include "game/util/SoundUtil.h"
#include "game/vfx/HighlightEffects.h"

namespace game {

namespace {

using Vec = dslib::basic_sVector<int>;

// The pending gem gets a higher priority value than the bow stand's 3.
constexpr int kBowStandPriority = 3;
constexpr int kPendingGemPriority = 5;
constexpr unsigned char kGlitterSprayVolume = 80;
constexpr unsigned short kWhite = 0x7FFF;
constexpr unsigned short kGrey = 0x4210;
// These delays start together: the demo stylus shows one step after the pointer stylus hides, and
// the demo gem shows twenty steps after that.
constexpr unsigned kStylusHideFrames = 60;
constexpr unsigned kDemoStylusFrames = 61;
constexpr unsigned kDemoGemFrames = 81;
// The gem kinds that can be locked behind a bonus item. promptToDecorate also adds them to its
// demo candidates once they are unlocked.
constexpr uint32_t kLockedGemKinds[] = {5, 6};
// Bonus items of gem kinds 5 and 6 and of glitters 2 and 3.
constexpr Trinklet::ID kGemBonusItem[BowDesignerDefs::DECO_TYPE_COUNT] = {0, 0, 0, 0, 0, 5, 6};
constexpr Trinklet::ID kGlitterBonusItem[BowDesignerDefs::GLITTER_TYPE_COUNT] = {0, 0, 0, 7};
// Marks "no item needed". isLocked never treats it as locked.
constexpr Trinklet::ID kNoBonusItem = 0xFF;

// Gives the three step frames below one shape, where only the dialog key and the callback vary.
constexpr MinigameCutsceneData lineStep(char const* key, void (*callback)(void*))
{
    return MinigameCutsceneData{1, key, nullptr, 0, 0, callback, nullptr, ics::WAIT, 20};
}

bool hasPlayedBefore()
{
    // Without a save this is false, so the first-time tutorial path runs.
    return the.m_pSave != nullptr && the.m_pSave->getHasPlayed(MinigamesEnum::BOW_DESIGNER);
}

// The bonus item a gem kind or glitter needs, or none.
Trinklet::ID gemBonusItem(uint32_t kind)
{
    // Only kinds 5 and 6 can need an item. Kind 5 gives kGemBonusItem[5] = 5, while kind 2 gives
    // kNoBonusItem and so is never locked.
    return kind == kLockedGemKinds[0] || kind == kLockedGemKinds[1] ? kGemBonusItem[kind] : kNoBonusItem;
}

Trinklet::ID glitterBonusItem(uint32_t glitter)
{
    // Glitter 3 gives item 7. Every glitter other than 2 and 3 gives kNoBonusItem.
    return glitter == 2 || glitter == 3 ? kGlitterBonusItem[glitter] : kNoBonusItem;
}

bool isLocked(Trinklet::ID item)
{
    // An item-gated choice stays locked until its trinklet is activated.
    return item != kNoBonusItem && !Trinklet::isActivated(item);
}

dslib::ResourceRef<dslib::ResourceData, 0> resourceAt(std::string const& path)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    // With no resource manager an empty ref comes back, and callers build their sprite from it as
    // is.
    return manager != nullptr ? manager->get(path) : dslib::ResourceRef<dslib::ResourceData, 0>();
}

}  // namespace

// Resolved by name during static initialisation. getClassId and isA compare against it.
dslib::GenericMenuID const BowDesignerDecorateBow::ID =
    dslib::GenericMenu::getTypeIDByName("game::BowDesignerDecorateBow");

char const* const BowDesignerDecorateBow::LOCKED_GEM_RESOURCE = "minigames/BowDesigner/dazzle/gem_locked";
char const* const BowDesignerDecorateBow::LOCKED_GLITTER_RESOURCE = "minigames/BowDesigner/dazzle/glitter_locked";
// getRibbonTypeName's suffix is appended to this, e.g. "_Red" gives ".../BlankBow_Red".
char const* const BowDesignerDecorateBow::BOW_STAND_RESOURCE_PATH = "minigames/BowDesigner/blankBows/large/BlankBow";

MinigameCutsceneData const BowDesignerDecorateBow::s_csdFrameStepIntro =
    lineStep("MG_BDS_PELLINE_DAZZLEINST", &BowDesignerDecorateBow::promptToDecorateCB);
MinigameCutsceneData const BowDesignerDecorateBow::s_csdFrameInstructToPick =
    lineStep("MG_BDS_NARR_DAZZLEHELP1", &BowDesignerDecorateBow::promptToConfirmCB);
MinigameCutsceneData const BowDesignerDecorateBow::s_csdFramePromptToConfirm =
    lineStep("MG_BDS_NARR_DAZZLEHELP2", nullptr);

BowDesignerDecorateBow::BowDesignerDecorateBow(BowDesignerGame* hub, unsigned menuId)
    : MinigamePage("BowDesigner_DecorateBow", hub, menuId, true, PAGE_MAIN),
      m_pBowStand(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "BowStand")),
      m_pStylusSprite(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "stylusSprite")),
      m_pButtonHighlighter(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "buttonHighlighter")),
      m_pGlitterSprite(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "bowGlitter")),
      m_pDemoStylus(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "placeGemStylus")),
      m_pDemoGem(bowdesigner::findObjectAs<dslib::NewSpriteObject>(*this, "placeGemGem")),
      m_pDoneButton(bowdesigner::findObjectAs<dslib::NewButton>(*this, "buttonConfirm")),
      m_pEraserButton(bowdesigner::findObject(*this, "eraser")),
      m_pHub(hub)
{
    // Done stays disabled until a gem is placed or glitter is applied. The highlighter is parked
    // over it for the twentieth gem.
    if (m_pDoneButton != nullptr) {
        m_pDoneButton->setEnabled(false);
        if (m_pButtonHighlighter != nullptr) {
            m_pButtonHighlighter->setPosition(m_pDoneButton->getPosition());
        }
    }
    if (m_pBowStand != nullptr) {
        // getRibbonTypeName maps any value outside its table to the first entry, so kNoRibbon
        // still yields a path.
        uint32_t const ribbon = m_pHub != nullptr ? m_pHub->getBowData().ribbon : save::BowData::kNoRibbon;
        m_pBowStand->setResource(std::string(BOW_STAND_RESOURCE_PATH) + BowDesignerDefs::getRibbonTypeName(ribbon),
                                 true);
        m_pBowStand->setPriority(kBowStandPriority);
    }
    // Hub slot numbers index this vector directly, so every slot the hub hands out must be below
    // kMaxGems.
    m_placedGems.assign(kMaxGems, nullptr);
    // The buttons must be collected before playStepIntro, because setToolButtonsTouchable walks
    // these vectors.
    collectToolButtons();
    moveGlitterOntoBow();
    initIdleSequenceDir();
    playStepIntro();
}

BowDesignerDecorateBow::~BowDesignerDecorateBow()
{
    // The gems hang under the bow stand, which the menu lets go after this: flagged here, they go with
    // it. A gem still held under the stylus goes the same way instead of being left behind.
    for (dslib::NewSpriteObject*& gem : m_placedGems) {
        dslib::Object::letGo(gem);
        gem = nullptr;
    }
    dslib::Object::letGo(m_pPendingGem);
    m_pPendingGem = nullptr;
}

void BowDesignerDecorateBow::collectToolButtons()
{
    // Null buttons are pushed too, so a vector index always equals the gem kind or glitter index.
    // promptToDecorate and actOnInput rely on this.
    for (uint32_t kind = 0; kind < BowDesignerDefs::DECO_TYPE_COUNT; ++kind) {
        auto* button = bowdesigner::findObjectAs<dslib::NewRadioButton>(*this, BowDesignerDefs::g_DecoTypeNames[kind]);
        if (button != nullptr && isLocked(gemBonusItem(kind))) {
            button->setResourceName(LOCKED_GEM_RESOURCE);
            // A locked button shows no pressed look.
            button->mapStateToAnim(dslib::ButtonState::DOWN, "_up", true, false);
        }
        m_gemButtons.push_back(button);
    }
    for (uint32_t glitter = 0; glitter < BowDesignerDefs::GLITTER_TYPE_COUNT; ++glitter) {
        auto* button =
            bowdesigner::findObjectAs<dslib::NewRadioButton>(*this, BowDesignerDefs::g_GlitterTypeNames[glitter]);
        if (button != nullptr && isLocked(glitterBonusItem(glitter))) {
            button->setResourceName(LOCKED_GLITTER_RESOURCE);
            button->mapStateToAnim(dslib::ButtonState::DOWN, "_up", true, false);
        }
        m_glitterButtons.push_back(button);
    }
}

void BowDesignerDecorateBow::moveGlitterOntoBow()
{
    if (m_pGlitterSprite == nullptr || m_pBowStand == nullptr) {
        return;
    }
    // Taken off its panel without the panel deleting it: the owned flag is lifted for the move.
    if (dslib::Object* panel = m_pGlitterSprite->getParent()) {
        uint32_t const owned = m_pGlitterSprite->getFlags() & dslib::Object::FLAG_OWNED;
        m_pGlitterSprite->lowerFlags(dslib::Object::FLAG_OWNED);
        panel->remove(m_pGlitterSprite);
        m_pGlitterSprite->raiseFlags(owned);
    }
    // As a child of the bow stand at the origin, the glitter follows the bow.
    m_pBowStand->add(m_pGlitterSprite);
    m_pGlitterSprite->setPosition(Vec(0, 0, 0));
}

uint32_t BowDesignerDecorateBow::glitterId() const
{
    // The glitter choice is stored in the hub's bow data rather than on the page.
    return m_pHub != nullptr ? m_pHub->getBowData().glitter : save::BowData::kNoGlitter;
}

void BowDesignerDecorateBow::setGlitterId(uint32_t glitter)
{
    if (m_pHub != nullptr) {
        m_pHub->getBowData().glitter = glitter;
    }
}

bool BowDesignerDecorateBow::isDoneEnabled() const
{
    return m_pDoneButton != nullptr && m_pDoneButton->hasFlags(dslib::Object::FLAG_ENABLED);
}

void BowDesignerDecorateBow::setDoneEnabled(bool enabled)
{
    // setEnabled is only called when the state actually changes.
    if (m_pDoneButton != nullptr && isDoneEnabled() != enabled) {
        m_pDoneButton->setEnabled(enabled);
    }
}

bool BowDesignerDecorateBow::isWithinBowBounds(Vec const& pos) const
{
    return m_pBowStand != nullptr && isWithinBoxPixels(m_pBowStand->getAbsBoundingBox(), pos);
}

bool BowDesignerDecorateBow::isPosOnBowValid(Vec const& pos) const
{
    if (!isWithinBowBounds(pos)) {
        return false;
    }
    dslib::basic_sBox<int> const bounds = m_pBowStand->getAbsBoundingBox();
    // Attack and vulnerable boxes are in coordinates relative to the bounding box's minimum
    // corner.
    Vec const local = pos - Vec(bounds.minX, bounds.minY, bounds.minZ);
    // A stand without attack boxes accepts any point inside its box.
    if (m_pBowStand->getAttackBoxCount() == 0) {
        return true;
    }
    unsigned const frame = m_pBowStand->getFrame();
    auto const& areas = m_pBowStand->getAttackBoxes()[frame];
    dslib::basic_sBox<int> const* area = nullptr;
    // The first attack box of the current frame that holds the point becomes the area. Later
    // overlapping boxes are ignored.
    for (dslib::basic_sBox<int> const& box : areas) {
        if (isWithinBoxPixels(box, local)) {
            area = &box;
            break;
        }
    }
    if (area == nullptr) {
        return false;
    }
    auto const& lists = m_pBowStand->getVulnerableBoxes();
    // If this frame has no vulnerable list, being in the area is enough.
    if (frame >= lists.size()) {
        return true;
    }
    // A hole only rejects the point if it overlaps the chosen area and also holds the point. A
    // hole elsewhere on the frame has no effect.
    for (dslib::basic_sBox<int> const& hole : lists[frame]) {
        if (doBoxesOverlapPixels(hole, *area) && isWithinBoxPixels(hole, local)) {
            return false;
        }
    }
    return true;
}

void BowDesignerDecorateBow::spawnGemToPlace(Vec const& pos)
{
    // Only one gem can be held at a time, and none once twenty are placed. Callers only get here
    // with a gem kind as the tool.
    if (m_pPendingGem != nullptr || m_gemCount >= kMaxGems || m_pBowStand == nullptr) {
        return;
    }
    auto* gem =
        new dslib::NewSpriteObject(resourceAt(BowDesignerDefs::getDecoInstancePath(
                                       BowDesignerDefs::DecoTypeId(m_currentTool), BowDesignerDefs::BOW_SIZE_FULL)),
                                   dslib::NewSpriteObject::TYPE_BILLBOARD, true);
    // Placed in screen pixels under the stylus while it is held, not relative to the bow.
    gem->lowerFlags(dslib::Object::FLAG_RELATIVE);
    gem->setPriority(kPendingGemPriority);
    gem->setPosition(pos);
    // Parented to the stand so that it goes with the stand, as the destructor expects.
    m_pBowStand->add(gem);
    m_pPendingGem = gem;
}

void BowDesignerDecorateBow::notePlacmentOfGem()
{
    // At the cap, the held gem is dropped instead of recorded.
    if (m_gemCount >= kMaxGems) {
        cancelGemPlacement();
        return;
    }
    if (m_pPendingGem == nullptr || m_pHub == nullptr || m_pBowStand == nullptr) {
        return;
    }
    unsigned const slot = m_pHub->getNextAvailableSlot();
    BowDesignerDefs::DecoSlot* record = m_pHub->getSlot(slot);
    Vec const& gemAt = m_pPendingGem->getAbsPosition();
    Vec const& bowAt = m_pBowStand->getAbsPosition();
    record->deco = m_currentTool;
    // Positions are fixed point with 4096 per pixel, so the shift stores whole pixels. A gem at x
    // 409600 on a bow at 204800 is stored as 50.
    record->x = (gemAt.x - bowAt.x) >> 12;
    record->y = (gemAt.y - bowAt.y) >> 12;
    // The counter only grows, so erasing a gem never reorders the records of the remaining gems.
    record->order = m_placementCounter++;
    setDoneEnabled(true);

    // Keeping the sprite per slot lets checkAndRemoveGem find the gem again by its slot.
    m_placedGems[slot] = m_pPendingGem;
    ++m_gemCount;
    confettiBurstEffect(m_pPendingGem);
    m_pPendingGem = nullptr;

    terminateCutscene();
    SoundUtil::queueVO("MG_GENERIC_SFX_GEMPLACE.ogg", false);
    SoundUtil::queueVO("MG_BDS_SFX_SMSPARKLE.ogg", false);
    // Only the gem that reaches twenty triggers the praise line (one of two, by rand's low bit)
    // and the done highlight.
    if (m_gemCount == kMaxGems) {
        if (the.m_pCutscene != nullptr) {
            the.m_pCutscene->dialog((std::rand() & 1) == 0 ? "h_PEL_GreatJob_5" : "MG_PELLINE_DIDIT_2", ics::WAIT, 20);
        }
        if (m_pButtonHighlighter != nullptr) {
            m_pButtonHighlighter->setVisible(true);
            m_pButtonHighlighter->playAnim(true, false);
        }
    }
}

void BowDesignerDecorateBow::cancelGemPlacement()
{
    // Drops the held gem, e.g. when the touch lifts off an allowed area or with no gem tool.
    dslib::Object::letGo(m_pPendingGem);
    m_pPendingGem = nullptr;
}

void BowDesignerDecorateBow::checkAndRemoveGem(Vec const& pos)
{
    for (unsigned slot = 0; slot < kMaxGems; ++slot) {
        dslib::NewSpriteObject* gem = m_placedGems[slot];
        // Slots the hub reports as available hold no record, so their sprites are skipped.
        if (gem == nullptr || m_pHub == nullptr || m_pHub->isSlotAvailable(slot) ||
            !isWithinBoxPixels(gem->getAbsBoundingBox(), pos)) {
            continue;
        }
        m_pHub->clearSlot(slot);
        dslib::Object::letGo(gem);
        m_placedGems[slot] = nullptr;
        --m_gemCount;
        // Done only turns off when no gems remain and no glitter is showing.
        if (m_gemCount == 0 &&
            (m_pGlitterSprite == nullptr || !m_pGlitterSprite->hasFlags(dslib::Object::FLAG_VISIBLE))) {
            setDoneEnabled(false);
        }
        // The count is now below twenty, so the done highlight is hidden.
        if (m_pButtonHighlighter != nullptr) {
            m_pButtonHighlighter->setVisible(false);
        }
        terminateCutscene();
        SoundUtil::queueVO("MG_GENERIC_SFX_GEMPLACE.ogg", false);
        // Only the lowest matching slot is removed per release.
        return;
    }
}

void BowDesignerDecorateBow::removeGlitter()
{
    SoundUtil::playSelectSFX();
    if (m_pGlitterSprite != nullptr) {
        m_pGlitterSprite->setAnimationFlags(0);
        m_pGlitterSprite->setVisible(false);
    }
    // With gems still placed, done stays enabled.
    if (m_gemCount == 0) {
        setDoneEnabled(false);
    }
    setGlitterId(save::BowData::kNoGlitter);
}

void BowDesignerDecorateBow::applyGlitter(unsigned glitter, dslib::NewRadioButton* button)
{
    if (m_pGlitterSprite != nullptr) {
        // The sprite's resource is swapped and replayed before it is shown, so it never appears
        // with an old glitter.
        m_pGlitterSprite->setResource(BowDesignerDefs::getGlitterInstancePath(BowDesignerDefs::GlitterTypeId(glitter),
                                                                              BowDesignerDefs::BOW_SIZE_FULL),
                                      true);
        m_pGlitterSprite->playAnim(true, false);
    }
    if (the.m_pCarvSound != nullptr) {
        the.m_pCarvSound->playSFX("MG_BDS_SFX_GLITTERSPRAY.ogg", kGlitterSprayVolume, true, false);
    }
    if (m_pGlitterSprite != nullptr) {
        m_pGlitterSprite->setVisible(true);
    }
    setGlitterId(glitter);
    setDoneEnabled(true);
    if (button != nullptr) {
        // A later new touch on the active glitter's button is caught in actOnInput, which calls
        // removeGlitter.
        button->setUncheckable(true);
    }
}

void BowDesignerDecorateBow::actOnInput(dslib::Event<dslib::InputEvent> const& event)
{
    if (!m_inputEnabled || event.data == nullptr) {
        return;
    }
    dslib::InputEvent const& input = *event.data;
    // Release: the eraser removes a gem. A held gem over a valid point is recorded. Any other case
    // drops the held gem.
    if (!input.touching && input.lastTouching) {
        Vec const pos = input.getLastTouchPos();
        if (m_currentTool == TOOL_ERASER) {
            checkAndRemoveGem(pos);
        } else if (m_pPendingGem != nullptr && isPosOnBowValid(pos)) {
            notePlacmentOfGem();
        } else {
            cancelGemPlacement();
        }
    } else if (input.touching && !input.lastTouching) {
        Vec const pos = input.getTouchPos();
        for (unsigned glitter = 0; glitter < m_glitterButtons.size(); ++glitter) {
            dslib::NewRadioButton* button = m_glitterButtons[glitter];
            if (button != nullptr && glitter == glitterId() &&
                button->checkTouching(input, button->hasFlags(dslib::Object::FLAG_TOUCHABLE))) {
                removeGlitter();
                return;
            }
        }
        // Tool values below DECO_TYPE_COUNT are gem kinds. TOOL_NONE (7) and TOOL_ERASER (8) spawn
        // nothing.
        if (m_currentTool < BowDesignerDefs::DECO_TYPE_COUNT && isPosOnBowValid(pos)) {
            spawnGemToPlace(pos);
        }
    } else if (input.touching) {
        if (m_currentTool == TOOL_NONE || m_currentTool == TOOL_ERASER) {
            return;
        }
        if (m_pPendingGem != nullptr) {
            m_pPendingGem->setPosition(input.getTouchPos());
        }
    }
    Player const* player = the.m_pPlayer;
    if (player != nullptr && player->isHintButtonTouched()) {
        trackGameHintAchievement();
        respondToHintButton();
        SoundUtil::playHintSFX();
    }
}

void BowDesignerDecorateBow::evalButtonPress(dslib::ButtonState::Type state, unsigned id)
{
    if (state != dslib::ButtonState::GO_DOWN) {
        return;
    }
    // Button ids 1 to 7 map to gem kinds 0 to 6. For example id 6 gives kind 5, which just plays
    // the trinklet phrase and leaves the tool unchanged while item 5 is inactive.
    if (id >= BUTTON_FIRST_GEM && id <= BUTTON_LAST_GEM) {
        SoundUtil::playSelectSFX();
        uint32_t const kind = id - BUTTON_FIRST_GEM;
        Trinklet::ID const item = gemBonusItem(kind);
        if (isLocked(item)) {
            Trinklet::playTrinkletVOPhrase(item);
        } else {
            m_currentTool = kind;
        }
    } else if (id == BUTTON_ERASER) {
        SoundUtil::playSelectSFX();
        m_currentTool = TOOL_ERASER;
    } else if (id >= BUTTON_FIRST_GLITTER && id <= BUTTON_LAST_GLITTER) {
        SoundUtil::playSelectSFX();
        unsigned const glitter = id - BUTTON_FIRST_GLITTER;
        Trinklet::ID const item = glitterBonusItem(glitter);
        if (isLocked(item)) {
            Trinklet::playTrinkletVOPhrase(item);
        } else {
            applyGlitter(glitter, glitter < m_glitterButtons.size() ? m_glitterButtons[glitter] : nullptr);
        }
    } else if (id == BUTTON_CONFIRM) {
        // Confirm stores the bow as the current customer's order, saves the game, then moves to
        // the results page.
        terminateCutscene();
        save::Save* save = the.m_pSave;
        if (m_pHub != nullptr && save != nullptr) {
            m_pHub->saveBowOrder(save->getCurrentCustomer());
        }
        if (save != nullptr) {
            save->saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
        }
        exitStep();
    } else if (id == BUTTON_HINT) {
        respondToHintButton();
    }
}

void BowDesignerDecorateBow::setToolButtonsTouchable(bool on)
{
    auto apply = [on](dslib::Object* button) {
        if (button == nullptr) {
            return;
        }
        if (on) {
            // Turning buttons on raises only FLAG_TOUCHABLE, while turning them off clears every
            // bit of FLAG_TOUCH_MASK.
            button->raiseFlags(dslib::Object::FLAG_TOUCHABLE);
        } else {
            button->lowerFlags(dslib::Object::FLAG_TOUCH_MASK);
        }
    };
    for (dslib::NewRadioButton* button : m_gemButtons) {
        apply(button);
    }
    apply(m_pEraserButton);
    for (dslib::NewRadioButton* button : m_glitterButtons) {
        apply(button);
    }
    // Only when g_isPimlox is set is the hint button switched along with the tools.
    if (g_isPimlox) {
        if (dslib::Object* hint = getObject(getButtonName(BUTTON_HINT))) {
            hint->setEnabled(on);
        }
    }
}

void BowDesignerDecorateBow::respondToHintButton()
{
    terminateCutscene();
    // The hint gives the same prompt the idle timeout does, after stopping any line that is
    // playing.
    promptToActionCB(this);
}

void BowDesignerDecorateBow::playStepIntro()
{
    // Returning players get input at once. First-time players stay locked out until
    // promptToConfirmCB runs after the pick instruction.
    if (hasPlayedBefore()) {
        m_inputEnabled = true;
    } else {
        m_inputEnabled = false;
        setToolButtonsTouchable(false);
    }
    playCutscene(&s_csdFrameStepIntro, 0);
}

void BowDesignerDecorateBow::promptToDecorate()
{
    // Kinds 1, 3 and 0 are always candidates, and 5 and 6 join when unlocked, so count is 3 to 5.
    // With both locked, rand() % 3 picks from {1, 3, 0}.
    uint32_t candidates[BowDesignerDefs::DECO_TYPE_COUNT] = {1, 3, 0};
    unsigned count = 3;
    for (uint32_t kind : kLockedGemKinds) {
        if (!isLocked(gemBonusItem(kind))) {
            candidates[count++] = kind;
        }
    }
    uint32_t const kind = candidates[static_cast<unsigned>(std::rand()) % count];

    dslib::NewRadioButton* button = kind < m_gemButtons.size() ? m_gemButtons[kind] : nullptr;
    dslib::NewSpriteObject* buttonSprite = button != nullptr ? button->getSprite() : nullptr;
    if (m_pStylusSprite != nullptr && buttonSprite != nullptr) {
        dslib::basic_sBox<int> const box = buttonSprite->getAbsBoundingBox();
        // Half the button's height in pixels is converted back to fixed point, so the stylus sits
        // above the button. A 32-pixel-tall button moves it up by 16 * 4096 = 65536.
        int const halfHeight = ((box.maxY - box.minY) >> 12) >> 1;
        Vec at = buttonSprite->getAbsPosition();
        at.y -= halfHeight * 4096;
        m_pStylusSprite->setPosition(at);
    }
    if (m_pStylusSprite != nullptr) {
        m_pStylusSprite->setVisible(true);
        m_pStylusSprite->playAnim(false, false);
        // Each sprite's effects run in order: a delay, then the visibility change. The pointer
        // stylus hides first, then the demo stylus and the demo gem appear.
        m_pStylusSprite->setEffect(new dslib::DelayEffect(kStylusHideFrames));
        m_pStylusSprite->pushEffect(new dslib::VisibleEffect(false));
    }
    if (m_pDemoGem != nullptr) {
        m_pDemoGem->setResource(
            BowDesignerDefs::getDecoInstancePath(BowDesignerDefs::DecoTypeId(kind), BowDesignerDefs::BOW_SIZE_FULL),
            true);
    }
    if (m_pDemoStylus != nullptr) {
        m_pDemoStylus->setEffect(new dslib::DelayEffect(kDemoStylusFrames));
        m_pDemoStylus->pushEffect(new dslib::VisibleEffect(true));
        m_pDemoStylus->pushEffect(new dslib::AnimateEffect(false, false));
    }
    if (m_pDemoGem != nullptr) {
        m_pDemoGem->setEffect(new dslib::DelayEffect(kDemoGemFrames));
        m_pDemoGem->pushEffect(new dslib::VisibleEffect(true));
    }
    // Input stays off during the pick instruction. That cutscene's callback, promptToConfirmCB,
    // turns it back on.
    m_inputEnabled = false;
    setToolButtonsTouchable(false);
    playCutscene(&s_csdFrameInstructToPick, 0);
}

void BowDesignerDecorateBow::promptToConfirm()
{
    if (m_pDemoStylus != nullptr) {
        m_pDemoStylus->setVisible(false);
    }
    if (m_pDemoGem != nullptr) {
        m_pDemoGem->setVisible(false);
    }
    ics::Cutscene* sequencer = the.m_pCutscene;
    if (sequencer != nullptr) {
        // The highlight is queued before the confirm line and the grey tint after it. A disabled
        // done button is shown lit during the prompt, then greyed again.
        sequencer->callback(&highlightDoneButtonCB, this, nullptr);
    }
    playCutscene(&s_csdFramePromptToConfirm, 0);
    if (sequencer != nullptr) {
        sequencer->callback(&colorDisabledDoneButtonTutorialCallback, this, nullptr);
    }
}

void BowDesignerDecorateBow::exitStep()
{
    if (dslib::BaseMenuHub* hub = getHub()) {
        hub->changeToMenu(BowDesignerGame::PAGE_RESULTS);
    }
}

void BowDesignerDecorateBow::initIdleSequenceDir()
{
    InactivityCSDir& dir = getInactivityDir();
    // When the player is idle, the timeout runs promptToActionCB with this page.
    dir.setCurSequenceTo(dir.addTimeOutSequence(&promptToActionCB, this));
    dir.setEnabled(true);
}

void BowDesignerDecorateBow::promptToDecorateCB(void* page)
{
    // The demo only runs for first-time players, as the callback of the intro line.
    if (page != nullptr && !hasPlayedBefore()) {
        static_cast<BowDesignerDecorateBow*>(page)->promptToDecorate();
    }
}

void BowDesignerDecorateBow::promptToConfirmCB(void* page)
{
    if (auto* decorate = static_cast<BowDesignerDecorateBow*>(page)) {
        // Restores the input and touchability that playStepIntro and promptToDecorate switched
        // off, then shows the confirm prompt.
        decorate->m_inputEnabled = true;
        decorate->setToolButtonsTouchable(true);
        decorate->promptToConfirm();
    }
}

void BowDesignerDecorateBow::promptToActionCB(void* page)
{
    auto* decorate = static_cast<BowDesignerDecorateBow*>(page);
    if (decorate == nullptr) {
        return;
    }
    // Below twenty gems the player is shown how to place one. At twenty they are pointed to done.
    if (decorate->m_gemCount < kMaxGems) {
        decorate->promptToDecorate();
    } else {
        decorate->promptToConfirm();
    }
}

void BowDesignerDecorateBow::highlightDoneButtonCB(void* page)
{
    auto* decorate = static_cast<BowDesignerDecorateBow*>(page);
    if (decorate == nullptr || decorate->m_pDoneButton == nullptr) {
        return;
    }
    dslib::NewButton* done = decorate->m_pDoneButton;
    // A disabled button is tinted white so the tap and highlight effects are visible on it.
    if (!decorate->isDoneEnabled()) {
        done->setColor(kWhite);
    }
    tutorialTapEffect(done);
    // Scale 4096 is 1.0 in fixed point, which puts the button back at normal size between the two
    // effects.
    done->setScale(Vec(4096, 4096, 0));
    tutorialHighlightEffect(done);
}

void BowDesignerDecorateBow::colorDisabledDoneButtonTutorialCallback(void* page)
{
    auto* decorate = static_cast<BowDesignerDecorateBow*>(page);
    // Runs after the prompt line and greys the button back, unless a gem or glitter has enabled it
    // by then.
    if (decorate != nullptr && decorate->m_pDoneButton != nullptr && !decorate->isDoneEnabled()) {
        decorate->m_pDoneButton->setColor(kGrey);
    }
}

}  // namespace game
