/*
 * Builds and tears down the home room from its level's spawn records and routes the HUD's buttons
 * into it. spawnLevelObjects resets the id counters, lets the base class spawn, then hands each
 * record to spawnRecord. spawnRecord sorts records by type range into sprites, noise-making bow
 * racks, hiding spots, area doors, interactables, characters and backgrounds, and most of these
 * are kept in the room's lists and deleted by the destructor. Once all records are read, the
 * camera lead is placed and, given a clock and at least one spot, the hide-and-seek game is made.
 * The static button handlers reach the room through current(), so they act only while the home
 * state runs.
 */
#include "game/rooms/HomeLevel.h"

#include <algorithm>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Ref.h"
#include "dslib/core/Utils.h"
#include "dslib/core/math/Math.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/input/Input.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/RootObject.h"
#include "game/characters/CVActor.h"
#include "game/rooms/HomeInteractable.h"
#include "game/rooms/PartyTimeIndicator.h"
#include "game/save/Save.h"
#include "game/shell/CameraLeadObject.h"
#include "game/shell/Globals.h"
#include "game/shell/Hud.h"
#include "game/shell/TransitionObject.h"
#include "game/states/HomeState.h"
#include "game/util/SoundUtil.h"
#include "game/util/StateUtil.h"
#include "game/util/WrapAreaSpriteObject.h"
#include "game/vfx/TouchSparkles.h"

namespace game {

namespace {

// Converts pixels to the 20.12 fixed point used for positions and scales: 3 becomes 12288. The
// shift is done on the unsigned value, so negative coordinates shift as bit patterns rather than
// through a signed left shift.
int px(int pixels) { return int(uint32_t(pixels) << 12); }

// isTouchTrig requires FLAG_TOUCHING with the other three bits clear, so a touch that has any of
// the was-touching or dragging bits set makes no noise.
constexpr uint32_t kTouchBits = dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING |
                                dslib::Object::FLAG_DRAGGING | dslib::Object::FLAG_WAS_DRAGGING;
// The highest character state the state queries act on.
constexpr unsigned kMaxActorState = 10;

// Record types by range; a type outside every range below, such as 15, 16 or 42, makes nothing in
// spawnRecord.
enum SpawnType : uint32_t {
    DECOR_FIRST = 1,
    DECOR_LAST = 14,
    HIDING_SPOT_FIRST = 17,
    HIDING_SPOT_LAST = 40,
    CAMERA_LEAD = 41,
    HOST = 44,
    ASSISTANT = 45,
    PET = 50,
    SCENERY = 52,
    AREA_FIRST = 84,
    AREA_RIBBON_ROUNDUP = 84,
    AREA_BUTTERFLY_BOWS = 85,
    AREA_MIRROR = 86,
    AREA_PHONE = 87,
    AREA_PARTY_ROOM = 88,
    INTERACTABLE_FIRST = 100,
    INTERACTABLE_LAST = 104,
    CLOCK = 105,
    ANIMATED_DECOR = 106,
    BACKGROUND_FIRST = 107,
    BACKGROUND_LAST = 118,
    TABLET_BACKGROUND_FIRST = 119,
    TABLET_BACKGROUND_LAST = 130,
    PARTY_TIME_INDICATOR = 132,
};

}  // namespace

char const* const HomeLevel::coverPixelPath = "ui/coverPixel";
// Bow rack sound sets: spawnRecord gives the four-shelf set to decor type 1, set 2 to types 3 and
// 5, and set 1 to types 4 and 6.
char const* const HomeLevel::BOWRACK_SFX_FOURSHELF[4] = {"HOME_SX_YELLOWTOP.ogg", "HOME_SX_PURPLESECOND.ogg",
                                                         "HOME_SX_ORANGETHIRD.ogg", "HOME_SX_BLUEBOTTOM.ogg"};
char const* const HomeLevel::BOWRACK_SFX_THREESHELF_SET1[3] = {"HOME_SX_TOPBOWS1.ogg", "HOME_SX_MIDDLEBOWS1.ogg",
                                                               "HOME_SX_BOTTOMBOWS1.ogg"};
char const* const HomeLevel::BOWRACK_SFX_THREESHELF_SET2[3] = {"HOME_SX_TOPBOWS2.ogg", "HOME_SX_MIDDLEBOWS2.ogg",
                                                               "HOME_SX_BOTTOMBOWS2.ogg"};

// Noise makers.

NoiseMaker::NoiseMaker(WrapAreaSpriteObject* sprite, char const* const* sounds, unsigned count)
    : m_sprite(sprite), m_sounds(sounds), m_count(count), m_lastIndex(count)
{
}

bool NoiseMaker::isTouchTrig() const
{
    return m_sprite != nullptr && (m_sprite->getFlags() & kTouchBits) == dslib::Object::FLAG_TOUCHING;
}

// Plays a random sound other than the last one played: the draw covers one index fewer than count,
// and any draw at or above the last index moves up by one. With four sounds and last 2, draws of
// 0, 1 and 2 play 0, 1 and 3. m_lastIndex starts at count, so the first draw is never shifted.
// Returns playSFX's result, or 0 when nothing plays.
uint32_t NoiseMaker::makeNoise()
{
    // Fewer than two sounds leave nothing to choose between the last one and the rest.
    if (m_sounds == nullptr || m_count < 2) return 0;
    unsigned index = unsigned(dslib::Math::rand(m_count - 1));
    if (index >= m_lastIndex) ++index;
    m_lastIndex = index;
    return SoundUtil::playSFX(m_sounds[index], HomeLevel::NOISE_VOLUME, true, false);
}

// The room.

HomeLevel::HomeLevel(Hud* hud, OrletEvents::OrletEventsEnum event) : GameLevelStandard(0), m_arrivalEvent(event)
{
    dslib::ResourceManager* resources = theDSLib.m_pResourceManager;
    // The cover pixel is a single invisible but touchable sprite, scaled to the whole level and
    // drawn at COVER_PIXEL_PRIORITY; without a resource manager it gets an empty resource.
    m_coverPixel = new dslib::NewSpriteObject(
        resources != nullptr ? resources->get(coverPixelPath) : dslib::ResourceRef<dslib::ResourceData, 0>(),
        dslib::NewSpriteObject::Type(0), true);
    // Without a HUD no button handlers are registered and the award objects are not fetched.
    if (hud != nullptr) {
        m_awardConfirmation = hud->getObject(std::string("stickerConfirmation"));
        m_awardSticker = hud->getObject(std::string("sticker"));
        hud->registerButtonHandler(hud->getButtonName(Hud::BUTTON_BACK), handleBackButton);
        hud->registerButtonHandler(hud->getButtonName(Hud::BUTTON_HINT), handleHintButton);
        hud->registerButtonHandler(hud->getButtonName(Hud::BUTTON_PAN_LEFT), handlePanLeftButton);
        hud->registerButtonHandler(hud->getButtonName(Hud::BUTTON_PAN_RIGHT), handlePanRightButton);
        hud->registerButtonHandler(hud->getButtonName(103), handleStickerConfirmPress);
        setHud(dslib::Ref<Hud>(hud));
    }
    if (the.m_pTouchSparkles != nullptr) the.m_pTouchSparkles->enable();

    if (dslib::Object* root = getWorldRoot()) root->add(m_coverPixel);
    m_coverPixel->setVisible(false);
    m_coverPixel->setFlags(m_coverPixel->getFlags() | dslib::Object::FLAG_TOUCHABLE);
    m_coverPixel->setCameraIndices(1, 1);
    m_coverPixel->setPosition(dslib::basic_sVector<int>(0, 0, 0));
    const dslib::LevelData* level = getLevelData();
    // Level data may be absent at this point, in which case the cover is scaled to 0 by 0.
    m_coverPixel->setScale(
        dslib::basic_sVector<int>(px(level != nullptr ? level->width : 0), px(level != nullptr ? level->height : 0), 0));
    m_coverPixel->setColor(COVER_PIXEL_COLOR);
    m_coverPixel->setPriority(COVER_PIXEL_PRIORITY);
}

HomeLevel::~HomeLevel()
{
    // Leaving the room is the moment the player's progress there is kept.
    if (the.m_pSave != nullptr) the.m_pSave->saveGame(false, dslib::Persistence::SAVE_TYPE_INDICATOR, false);
    // Deletes everything the room's lists hold, including the interactables it also added to the
    // world root. It then re-enables all input if any source was left disabled, and deletes the
    // cover pixel last.
    delete m_partyTimeIndicator;
    m_partyTimeIndicator = nullptr;
    delete m_hideAndSeekGame;
    m_hideAndSeekGame = nullptr;
    for (HomeInteractable* interactable : m_interactables) delete interactable;
    for (TransitionObject* area : m_areas) delete area;
    for (WrapAreaSpriteObject* sprite : m_backgrounds) delete sprite;
    for (WrapAreaSpriteObject* sprite : m_decor) delete sprite;
    for (WrapAreaSpriteObject* sprite : m_scenery) delete sprite;
    for (NoiseMaker* maker : m_noiseMakers) delete maker;
    m_interactables.clear();
    m_areas.clear();
    m_backgrounds.clear();
    m_decor.clear();
    m_scenery.clear();
    m_noiseMakers.clear();
    if (dslib::Input* input = theDSLib.m_pInput) {
        if (!input->isEnabled(dslib::ALL_SOURCES, dslib::ALL)) input->enable(dslib::ALL_SOURCES, dslib::ALL);
    }
    delete m_coverPixel;
    m_coverPixel = nullptr;
}

void HomeLevel::setLevelMusic() { SoundUtil::playHomeMusic(); }

// Makes a sprite at the record's position on the world root; the caller keeps it in one of the
// room's lists, which the destructor deletes. Priorities in use are 1 for backgrounds, 50 for
// decor, 99 for scenery, and 101 for animated decor and hiding spots. A null name or no resource
// manager gives an empty resource.
WrapAreaSpriteObject* HomeLevel::addSprite(char const* name, dslib::SpawnObject const& record, int priority)
{
    dslib::ResourceManager* resources = theDSLib.m_pResourceManager;
    auto* sprite = new WrapAreaSpriteObject(resources != nullptr && name != nullptr
                                                ? resources->get(name)
                                                : dslib::ResourceRef<dslib::ResourceData, 0>(),
                                            dslib::NewSpriteObject::Type(0), true);
    // Like every object of the room it is seen and touched through the world camera.
    sprite->setCameraIndices(1, 1);
    sprite->setPosition(dslib::basic_sVector<int>(px(record.x), px(record.y), 0));
    if (dslib::Object* root = getWorldRoot()) root->add(sprite);
    sprite->setPriority(priority);
    return sprite;
}

void HomeLevel::spawnLevelObjects()
{
    // Reset before anything spawns, so interactables and characters are numbered from 1 in record
    // order on every visit; the save notes interactable touches by these ids.
    HomeInteractable::ms_idGenerator = 0;
    CVActor::ms_idGenerator = 0;
    GameLevelStandard::spawnLevelObjects();

    // Stays at the origin unless a lead record (when there is no arrival event) or the assistant
    // (when there is one) sets it.
    dslib::basic_sVector<int> leadStart(0, 0, 0);
    m_clockPosition = dslib::basic_sVector<int>(0, 0, 0);
    const dslib::SpawnObject* records = getLevelResource().getSpawns();
    for (uint32_t i = 0, n = getLevelResource().getSpawnCount(); i < n; ++i) {
        spawnRecord(records[i], leadStart);
    }
    // The view, the phone's reach and the door prompts all follow the lead: a level without a lead
    // record gets one rather than none.
    if (!getCameraLead()) createCameraLead();
    getCameraLead()->setPosition(leadStart);
    // A clock at exactly the origin counts as no clock, and a level without spots gets no game.
    if (m_clockPosition != dslib::basic_sVector<int>(0, 0, 0) && !m_hidingSpots.empty()) {
        m_hideAndSeekGame = new HideAndSeekGame(m_clockPosition, m_hidingSpots, getHud(), m_interactables);
    }
}

void HomeLevel::createCameraLead()
{
    const dslib::LevelData* level = getLevelData();
    // The lead takes the level width in plain pixels, unlike the px positions; with no level data
    // the width is 0.
    auto* lead = new CameraLeadObject(CAMERA_LEAD_SPEED, level != nullptr ? level->width : 0, isWrapping(), 1);
    setCameraLead(dslib::Ref<CameraLeadObject>(lead));
    lead->setDragThreshold(10);
    if (dslib::Object* root = getWorldRoot()) root->add(lead);
}

void HomeLevel::spawnRecord(dslib::SpawnObject const& record, dslib::basic_sVector<int>& leadStart)
{
    const uint32_t type = record.type;
    const dslib::SpawnParams& params = record.params;
    const dslib::basic_sVector<int> at(px(record.x), px(record.y), 0);

    if (type >= DECOR_FIRST && type <= DECOR_LAST) {
        WrapAreaSpriteObject* sprite = addSprite(params.getString(0), record, 50);
        m_decor.push_back(sprite);
        char const* const* sounds = nullptr;
        unsigned count = 0;
        // Only types 1 and 3 to 6 get sounds and become touchable; the other decor types stay
        // silent.
        if (type == 1) {
            sounds = BOWRACK_SFX_FOURSHELF;
            count = 4;
        } else if (type == 3 || type == 5) {
            sounds = BOWRACK_SFX_THREESHELF_SET2;
            count = 3;
        } else if (type == 4 || type == 6) {
            sounds = BOWRACK_SFX_THREESHELF_SET1;
            count = 3;
        }
        if (sounds != nullptr) {
            m_noiseMakers.push_back(new NoiseMaker(sprite, sounds, count));
            sprite->setFlags(sprite->getFlags() | dslib::Object::FLAG_TOUCHABLE);
        }
    } else if (type == ANIMATED_DECOR) {
        WrapAreaSpriteObject* sprite = addSprite(params.getString(0), record, 101);
        m_decor.push_back(sprite);
        sprite->playAnim(true, false);
    } else if (type >= HIDING_SPOT_FIRST && type <= HIDING_SPOT_LAST) {
        // Hiding spots are fully transparent touch targets kept in m_decor, so the room deletes
        // them and the game only holds the pointer.
        WrapAreaSpriteObject* sprite = addSprite(params.getString(3), record, 101);
        sprite->setOpacity(0);
        m_decor.push_back(sprite);
        uint32_t id = 0;
        params.read(0, id);
        // The record keeps the second hint in string 1 and the first in string 2; a missing string
        // becomes an empty key.
        char const* second = params.getString(1);
        char const* first = params.getString(2);
        m_hidingSpots.push_back(HidingSpotData{id, sprite, first != nullptr ? first : "", second != nullptr ? second : ""});
    } else if (type == CAMERA_LEAD) {
        // Each lead record makes a new lead; its position is used only when the player arrives
        // with no event.
        createCameraLead();
        if (m_arrivalEvent == OrletEvents::NO_EVENT) leadStart = at;
    } else if (type == HOST || type == ASSISTANT || type == PET) {
        // After a minigame or the decorating mode the view opens on the assistant.
        if (m_arrivalEvent != OrletEvents::NO_EVENT && type == ASSISTANT) leadStart = at;
        // Characters are spawned through the base class instead of being kept in a list here.
        spawn(&record);
    } else if (type == SCENERY) {
        m_scenery.push_back(addSprite(params.getString(0), record, 99));
    } else if (type >= AREA_FIRST && type <= AREA_PARTY_ROOM) {
        uint32_t areaId = 0;
        params.read(0, areaId);
        char const* name = params.getString(1);
        // Each area door is kept in m_areas and its scrolling button is remembered by type; 88 is
        // the only type that reaches default.
        auto* area = new TransitionObject(areaId, name != nullptr ? name : "", at, 1, 100);
        m_areas.push_back(area);
        ScrollingButton* button = &area->getButton();
        switch (type) {
        case AREA_RIBBON_ROUNDUP: m_ribbonRoundupButton = button; break;
        case AREA_BUTTERFLY_BOWS: m_butterflyBowsButton = button; break;
        case AREA_MIRROR: m_mirrorButton = button; break;
        case AREA_PHONE:
            m_phoneButton = button;
            // Once the player has served PHONE_CUSTOMERS customers, the phone door is made
            // inactive.
            if (the.m_pSave != nullptr && the.m_pSave->getNumCustomersServed() >= PHONE_CUSTOMERS) {
                area->setActive(false);
            }
            break;
        default: m_partyRoomButton = button; break;
        }
    } else if (type >= INTERACTABLE_FIRST && type <= INTERACTABLE_LAST) {
        // In the scene, which draws, touches and updates them once a frame; the room still owns them.
        auto* interactable = new HomeInteractable(&record);
        m_interactables.push_back(interactable);
        if (dslib::Object* root = getWorldRoot()) root->add(interactable);
    } else if (type == CLOCK) {
        // Only the position is kept, and a later clock record overrides an earlier one; the game
        // is made after all records are read, once the spots are known.
        m_clockPosition = at;
    } else if ((type >= BACKGROUND_FIRST && type <= BACKGROUND_LAST) ||
               (type >= TABLET_BACKGROUND_FIRST && type <= TABLET_BACKGROUND_LAST && g_isPimlox)) {
        char const* base = params.getString(0);
        const std::string name = std::string(base != nullptr ? base : "") + getBGResourceExtension();
        WrapAreaSpriteObject* sprite = addSprite(name.c_str(), record, 1);
        if (sprite->getSprite() != nullptr) sprite->getSprite()->m_opaque = true;
        m_backgrounds.push_back(sprite);
    } else if (type == PARTY_TIME_INDICATOR) {
        // Only the first indicator record makes one, and its timer is updated at once.
        if (m_partyTimeIndicator == nullptr) {
            m_partyTimeIndicator = new PartyTimeIndicator(at);
            m_partyTimeIndicator->updateTimer();
        }
        // The factory has no row for the record: nothing more is made.
        spawn(&record);
    }
}

// Characters.

CVActor* HomeLevel::getNPCInstance(unsigned classId, std::string const& name) const
{
    // Returns the first actor of the class that is also a CVActor with that name; the CVActor test
    // comes before the cast.
    for (GameActor* actor : getSpawnedActors()) {
        if (actor->instanceOf(classId) && actor->instanceOf(CVActor::CLASS_ID) &&
            static_cast<CVActor*>(actor)->getName() == name) {
            return static_cast<CVActor*>(actor);
        }
    }
    return nullptr;
}

void HomeLevel::getAllNPCInstances(unsigned classId, std::list<GameActor*>& out) const
{
    // Appends to out without clearing it, and does not require a CVActor.
    for (GameActor* actor : getSpawnedActors()) {
        if (actor->instanceOf(classId)) out.push_back(actor);
    }
}

void HomeLevel::setActorsToState(unsigned state, CVActor const* except)
{
    // States above kMaxActorState are ignored; except is skipped and actors that are not CVActors
    // are left alone.
    if (state > kMaxActorState) return;
    for (GameActor* actor : getSpawnedActors()) {
        if (actor != except && actor->instanceOf(CVActor::CLASS_ID)) static_cast<CVActor*>(actor)->setState(state);
    }
}

bool HomeLevel::isAnyActorInState(unsigned state, CVActor const* except) const
{
    // Uses the same filter as setActorsToState; an out-of-range state counts as held by no actor.
    if (state > kMaxActorState) return false;
    for (GameActor* actor : getSpawnedActors()) {
        if (actor != except && actor->instanceOf(CVActor::CLASS_ID) &&
            static_cast<CVActor*>(actor)->getCurState() == state) {
            return true;
        }
    }
    return false;
}

bool HomeLevel::isHideAndSeekPlaying() const
{
    return m_hideAndSeekGame != nullptr && m_hideAndSeekGame->isPlaying();
}

// Movement.

void HomeLevel::setMovementButtonsVisible(BoolId visible)
{
    if (!getHud()) return;
    // Buttons missing from the HUD are skipped.
    for (char const* name : {"buttonPanLeft", "buttonPanRight"}) {
        if (dslib::Object* button = getHud()->getObject(std::string(name))) button->setVisible(visible);
    }
}

void HomeLevel::setMovementEnabled(BoolId enabled)
{
    // Switches lead movement, back button visibility and pan buttons together.
    if (getCameraLead()) getCameraLead()->setMovementEnabled(enabled);
    if (getHud()) {
        if (dslib::Object* back = getHud()->getObject(getHud()->getButtonName(Hud::BUTTON_BACK))) {
            back->setVisible(enabled);
        }
    }
    setMovementButtonsVisible(enabled);
}

void HomeLevel::enableMovement()
{
    // Keeps movement off while the award is on screen.
    if (!isOrletAwardDisplayed()) setMovementEnabled(true);
}

// Adds one frame's time; the caller keeps the counter.
void HomeLevel::updateFrameCounter(unsigned& counter) { counter += dslib::RootObject::ms_frameTime; }

// HUD buttons.

HomeLevel* HomeLevel::current()
{
    // The static handlers have no room pointer, so they call this, which returns the room only
    // while the current game state is HomeState and null otherwise.
    if (the.m_pGame == nullptr) return nullptr;
    dslib::GameState* state = the.m_pGame->getCurrentState();
    if (state == nullptr || state->getId() != HomeState::ID) return nullptr;
    return static_cast<HomeState*>(state)->getLevel();
}

void HomeLevel::handleBackButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    // Acts only on DOWN.
    if (state != dslib::ButtonState::DOWN) return;
    SoundUtil::playBackSFX();
    StateUtil::gotoMainMenu();
}

void HomeLevel::handleHintButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    if (state != dslib::ButtonState::DOWN) return;
    HomeLevel* level = current();
    // A room without a clock or without spots has no game, so the hint button does nothing there.
    if (level != nullptr && level->m_hideAndSeekGame != nullptr) level->m_hideAndSeekGame->respondToVirtualHintButton();
}

void HomeLevel::handlePanLeftButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    HomeLevel* level = current();
    if (level != nullptr && level->getCameraLead()) {
        // Every button state is passed on, not only DOWN as in the back and hint handlers.
        level->getCameraLead()->updateButtonInput(CameraLeadObject::PAN_LEFT, state);
    }
}

void HomeLevel::handlePanRightButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    HomeLevel* level = current();
    if (level != nullptr && level->getCameraLead()) {
        level->getCameraLead()->updateButtonInput(CameraLeadObject::PAN_RIGHT, state);
    }
}

}  // namespace game
