/*
 * Builds and runs the party room. spawnLevelObjects first restores saved stickers. It then sorts
 * every spawn record by type into the camera lead, characters, decor sprites, clickables,
 * wallpaper panels and party interactables. Last, it centres the camera on PELLINE in party time,
 * or on ORLET otherwise. Themes and variants are read from the save when objects spawn, and
 * saveObjects and saveStickers write them back. Stickers are pooled: removeSticker puts one into
 * m_spareStickers, and spawnSticker reuses the most recently put-away spare before it allocates a
 * new one. update adds the inactivity prompt and the bonus dance to the level's standard update.
 */
#include "game/rooms/PartyLevel.h"

#include <algorithm>
#include <cstring>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/input/Input.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/Object.h"
#include "game/characters/CVActor.h"
#include "game/characters/Clickable.h"
#include "game/characters/OrletComposite.h"
#include "game/cutscenes/Cutscene.h"
#include "game/data/InteractableDefs.h"
#include "game/data/StickerDefs.h"
#include "game/rooms/Interactable.h"
#include "game/rooms/PartyInteractable.h"
#include "game/save/Save.h"
#include "game/shell/CameraLeadObject.h"
#include "game/shell/Globals.h"
#include "game/shell/Hud.h"
#include "game/shell/Player.h"
#include "game/shell/Trinklet.h"
#include "game/states/PartyState.h"
#include "game/util/SoundUtil.h"
#include "game/vfx/TouchSparkles.h"

namespace game {

namespace {

using Handle = dslib::ResourceRef<dslib::ResourceData, 0>;

// Positions are fixed point with 12 fraction bits. For example, px(3) is 3 << 12 = 12288, and
// saveStickers shifts back by the same amount.
constexpr int kPixelShift = 12;
constexpr int kCoverPriority = 160;
constexpr int kStylusPriority = 160;
constexpr int kCharacterPriority = 100;
constexpr int kHiddenDecorPriority = 99;
constexpr int kWallpaperPriority = 1;
constexpr int kStickerPriority = 3;
// Passed to the camera lead through setDragThreshold.
constexpr unsigned kCameraLeadDragThreshold = 10;
// Whether this item is available decides between the SPAWN_BONUS record and the
// SPAWN_BONUS_STAND_IN record.
constexpr Trinklet::ID kBonusItem = Trinklet::ID(2);

// Record type codes, with every range inclusive. Codes outside them, such as 42, 50, 55 and
// 82..89, fall through spawnOne untouched.
constexpr uint32_t SPAWN_CAMERA_LEAD = 41;
constexpr uint32_t SPAWN_PELLINE = 44;
constexpr uint32_t SPAWN_ORLET = 45;
constexpr uint32_t SPAWN_FIRST_GUEST = 46;
constexpr uint32_t SPAWN_LAST_GUEST = 49;
constexpr uint32_t SPAWN_HIDDEN_DECOR_A = 52;
constexpr uint32_t SPAWN_HIDDEN_DECOR_B = 53;
constexpr uint32_t SPAWN_DECOR = 54;
constexpr uint32_t SPAWN_BANNER = 56;
constexpr uint32_t SPAWN_LAST_CLICKABLE = 65;
constexpr uint32_t SPAWN_FIRST_WALLPAPER = 66;
constexpr uint32_t SPAWN_LAST_WALLPAPER = 81;
constexpr uint32_t SPAWN_FIRST_INTERACTABLE = 90;
constexpr uint32_t SPAWN_BONUS = 92;
constexpr uint32_t SPAWN_LAST_INTERACTABLE = 97;
constexpr uint32_t SPAWN_BONUS_STAND_IN = 98;

// The slot keeps one variant bit for each of the types 5..12 only.
bool hasSavedVariant(int type)
{
    return type >= int(InteractableDefs::TYPE_BALLOON) && type <= int(InteractableDefs::TYPE_SETTING);
}

// The shift is done on the unsigned value, so negative pixel values are not left-shifted as signed
// ints.
int px(int pixels) { return int(uint32_t(pixels) << kPixelShift); }

Handle resourceAt(std::string const& path)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    // Without a resource manager the handle is empty.
    return manager != nullptr ? manager->get(path) : Handle();
}

// With a null root the sprite is still set up but left unattached.
dslib::NewSpriteObject* placeOnRoot(dslib::NewSpriteObject* sprite, const dslib::SpawnObject* record, int priority,
                                    bool visible, dslib::Object* root)
{
    sprite->setCameraIndices(1, 1);
    sprite->setPosition(dslib::basic_sVector<int>(px(record->x), px(record->y), 0));
    if (root != nullptr) root->add(sprite);
    sprite->setPriority(priority);
    sprite->setVisible(visible);
    return sprite;
}

void forwardPan(CameraLeadObject::VirtualButton button, dslib::ButtonState::Type state)
{
    if (the.m_pGame == nullptr) return;
    // A pan press is dropped unless the current state is a PartyState whose level has a camera
    // lead.
    auto* party = dynamic_cast<PartyState*>(the.m_pGame->getCurrentState());
    PartyLevel* level = party != nullptr ? party->getLevel() : nullptr;
    if (level != nullptr && level->getCameraLead()) level->getCameraLead()->updateButtonInput(button, state);
}

}  // namespace

StickerObject::StickerObject(uint32_t id) : WrapAreaSpriteObject(Handle(), TYPE_BILLBOARD, true), m_id(id)
{
    // Reserving for the longest name lets buildStickerResourceName write into the string without
    // reallocating.
    m_resourceName.reserve(StickerDefs::kLongestResourceName);
    setId(id);
    setPriority(kStickerPriority);
}

StickerObject::~StickerObject() = default;

void StickerObject::setId(uint32_t id)
{
    // An id out of range keeps whatever image the sticker already has.
    if (id < kFirstId || id > kLastId) return;
    StickerDefs::buildStickerResourceName(id, m_resourceName);
    setResource(m_resourceName, true);
}

namespace {

// Clearing these flags keeps a put-away or reused sticker from carrying a touch or drag over from
// its earlier use.
constexpr uint32_t kTouchState = dslib::Object::FLAG_TOUCHING | dslib::Object::FLAG_WAS_TOUCHING |
                                 dslib::Object::FLAG_DRAGGING | dslib::Object::FLAG_WAS_DRAGGING;

}  // namespace

void StickerObject::putAway()
{
    // The sticker stays attached to its parent, which lets spawnSticker reuse it in place.
    setVisible(false);
    setActive(false);
    lowerFlags(kTouchState);
}

void StickerObject::reuseAs(uint32_t id)
{
    m_id = id;
    lowerFlags(kTouchState);
    // Shown before the image is set, as a new sticker is, so the image is uploaded at once as well.
    setActive(true);
    setVisible(true);
    // Unlike setId, an id out of range clears the image instead of keeping the old one.
    if (id < kFirstId || id > kLastId) {
        setResource(Handle(), false);
    } else {
        setId(id);
    }
}

PartyBGSpriteObject::PartyBGSpriteObject(const dslib::SpawnObject* spawn, int, Handle const& resource, Type type,
                                         bool load)
    : WrapAreaSpriteObject(resource, type, load)
{
    // Spawn parameters 0 and 1 give the folder and file. A missing string becomes empty.
    if (spawn != nullptr) {
        const char* folder = spawn->params.getString(0);
        const char* file = spawn->params.getString(1);
        m_folder = folder != nullptr ? folder : "";
        m_file = file != nullptr ? file : "";
    }
    // Loads theme 0 on construction. spawnOne replaces it with the saved wallpaper theme.
    setTheme(0);
}

PartyBGSpriteObject::~PartyBGSpriteObject() = default;

void PartyBGSpriteObject::setTheme(uint32_t theme)
{
    // A theme at or above THEME_COUNT is ignored, and the current image stays. The path is folder,
    // theme name, "/", file and extension.
    if (theme >= ClickableDefs::THEME_COUNT) return;
    m_theme = theme;
    setResource(m_folder + ClickableDefs::getThemeName(ClickableDefs::Theme(theme)) + "/" + m_file +
                    getBGResourceExtension(),
                true);
}

PartyLevel::PartyLevel(Hud* hud)
    : GameLevelStandard(1),
      m_cover(resourceAt(COVER_PIXEL_RESOURCE), dslib::NewSpriteObject::TYPE_BILLBOARD, true),
      m_stylus(resourceAt(g_isPimlox ? STYLUS_MAVE_SPRITE_RESOURCE : STYLUS_SPRITE_RESOURCE),
               dslib::NewSpriteObject::TYPE_BILLBOARD, true)
{
    // No more than this many are placed: the lists never grow while stickers come and go.
    m_stickers.reserve(kMaxStickers);
    m_spareStickers.reserve(kMaxStickers);
    // The visit's first stickers (the demonstration's two, or the first placed or loaded) take objects
    // made with the room, not in the frame in which they appear.
    for (unsigned i = 0; i < kPreparedStickers; ++i) {
        // These spares are added to the world root hidden and inactive, ready for spawnSticker.
        auto* sticker = new StickerObject(StickerObject::kFirstId);
        sticker->putAway();
        m_spareStickers.push_back(sticker);
        if (getWorldRoot() != nullptr) getWorldRoot()->add(sticker);
    }
    // The cover starts hidden.
    m_cover.setCameraIndices(1, 1);
    if (getWorldRoot() != nullptr) getWorldRoot()->add(&m_cover);
    m_cover.setVisible(false);
    if (const dslib::LevelData* level = getLevelData()) {
        // The one-pixel image stretched over the whole level from its origin.
        m_cover.setScale(dslib::basic_sVector<int>(px(level->width), px(level->height), 0));
        m_cover.setColor(0);
        m_cover.setPriority(kCoverPriority);
    }

    // The stylus sprite starts hidden at the same priority as the cover.
    m_stylus.setPriority(kStylusPriority);
    m_stylus.setCameraIndices(1, 1);
    if (getWorldRoot() != nullptr) getWorldRoot()->add(&m_stylus);
    m_stylus.setVisible(false);

    // The handlers reach the level through forwardPan and the current state, not through this
    // object. Without a Hud, no pan buttons are registered.
    if (hud != nullptr) {
        hud->registerButtonHandler(hud->getButtonName(Hud::BUTTON_PAN_LEFT), &PartyLevel::handlePanLeftButton);
        hud->registerButtonHandler(hud->getButtonName(Hud::BUTTON_PAN_RIGHT), &PartyLevel::handlePanRightButton);
        setHud(dslib::Ref<Hud>(hud));
    }
    if (the.m_pTouchSparkles != nullptr) the.m_pTouchSparkles->enable();
}

PartyLevel::~PartyLevel()
{
    // The game is saved while the level's objects still exist.
    if (the.m_pSave != nullptr) the.m_pSave->saveGame(true, dslib::Persistence::SAVE_TYPE_DEFAULT, false);
    // Wallpaper panels and decor sprites are deleted here. Stickers, live or spare, are released
    // through Object::letGo instead.
    for (PartyBGSpriteObject* panel : m_wallpaper) delete panel;
    m_wallpaper.clear();
    for (dslib::NewSpriteObject* sprite : m_decorSprites) delete sprite;
    m_decorSprites.clear();
    for (StickerObject* sticker : m_stickers) dslib::Object::letGo(sticker);
    m_stickers.clear();
    for (StickerObject* sticker : m_spareStickers) dslib::Object::letGo(sticker);
    m_spareStickers.clear();
    // A cutscene may have left all input off.
    if (dslib::Input* input = theDSLib.m_pInput) {
        if (!input->isEnabled(dslib::ALL_SOURCES, dslib::ALL)) input->enable(dslib::ALL_SOURCES, dslib::ALL);
    }
    // The composite's reference is dropped last.
    m_orletComposite = dslib::Ref<OrletComposite>();
}

void PartyLevel::spawnLevelObjects()
{
    // Restarting the generator makes character ids count from the start on every spawn. spawnOrlet
    // takes the next id from it.
    CVActor::ms_idGenerator = 0;
    save::Save* save = the.m_pSave;
    if (save != nullptr) {
        // Saved stickers are placed before any other record. Null records are skipped, and each
        // placed sticker takes a prepared spare first.
        for (unsigned i = 0, count = save->getNumStickersPlaced(); i < count; ++i) {
            const save::StickerData* data = save->getStickerData(i);
            if (data == nullptr) continue;
            spawnSticker(data->stickerId, dslib::basic_sVector<int>(px(data->x), px(data->y), 0));
        }
    }
    // The mode comes from PartyState::requestedMode, not from the level's own state.
    const bool partyTime = PartyState::requestedMode() == PartyState::PARTY_TIME;
    const ClickableDefs::Theme bannerTheme = save != nullptr ? save->getBannerTheme() : ClickableDefs::THEME_NONE;
    const ClickableDefs::Theme wallpaperTheme =
        save != nullptr ? save->getWallpaperTheme() : ClickableDefs::THEME_NONE;

    // Counts non-banner clickables in record order. saveObjects writes the same indices by
    // counting in getSpawnedActors order, so the two orders must agree.
    unsigned clickableIndex = 0;
    const dslib::SpawnObject* spawns = getLevelResource().getSpawns();
    for (uint32_t i = 0, n = getLevelResource().getSpawnCount(); i < n; ++i) {
        spawnOne(&spawns[i], partyTime, bannerTheme, wallpaperTheme, clickableIndex);
    }

    // SCROLL_SET snaps the view to the camera lead's new position.
    CVActor* centre = partyTime ? getNPCInstance(1033, "PELLINE") : getNPCInstance(1035, "ORLET");
    if (centre != nullptr && getCameraLead()) {
        getCameraLead()->setPosition(centre->getAbsPosition());
        updateScrolling(SCROLL_SET);
    }
}

void PartyLevel::spawnOne(const dslib::SpawnObject* record, bool partyTime, ClickableDefs::Theme bannerTheme,
                          ClickableDefs::Theme wallpaperTheme, unsigned& clickableIndex)
{
    const uint32_t type = record->type;
    if (type == SPAWN_CAMERA_LEAD) {
        const dslib::LevelData* level = getLevelData();
        // The lead gets the level width (0 without level data) and the level's wrapping.
        auto* lead = new CameraLeadObject(CAMERA_LEAD_SPEED, level != nullptr ? level->width : 0, isWrapping(), 1);
        setCameraLead(dslib::Ref<CameraLeadObject>(lead));
        lead->setDragThreshold(kCameraLeadDragThreshold);
        lead->setPosition(dslib::basic_sVector<int>(px(record->x), px(record->y), 0));
        if (getWorldRoot() != nullptr) getWorldRoot()->add(lead);
    } else if (type == SPAWN_PELLINE || (type >= SPAWN_FIRST_GUEST && type <= SPAWN_LAST_GUEST)) {
        // PELLINE and the guests exist only in party time and start hidden. Only the guests have
        // their timeout turned off.
        if (!partyTime) return;
        auto* character = dynamic_cast<CVActor*>(spawn(record));
        if (character == nullptr) return;
        character->setVisible(false);
        character->setPriority(kCharacterPriority);
        if (type != SPAWN_PELLINE) character->setEnableTimeOut(false);
        m_partyCharacters.push_back(character);
    } else if (type == SPAWN_ORLET) {
        spawnOrlet(record, partyTime);
    } else if (type == SPAWN_HIDDEN_DECOR_A || type == SPAWN_HIDDEN_DECOR_B) {
        // Hidden decor is made only in party time, and starts invisible. SPAWN_DECOR is always
        // made and shown.
        if (partyTime) spawnDecorSprite(record, kHiddenDecorPriority, false);
    } else if (type == SPAWN_DECOR) {
        spawnDecorSprite(record, kHiddenDecorPriority, true);
    } else if (type >= SPAWN_BANNER && type <= SPAWN_LAST_CLICKABLE) {
        auto* clickable = dynamic_cast<Clickable*>(spawn(record));
        if (clickable == nullptr) return;
        // Every banner takes the one banner theme. Other clickables take their saved theme by
        // index.
        if (type == SPAWN_BANNER) {
            clickable->setTheme(bannerTheme);
        } else {
            const ClickableDefs::Theme saved =
                the.m_pSave != nullptr ? the.m_pSave->getClickableTheme(clickableIndex) : ClickableDefs::THEME_NONE;
            clickable->setTheme(saved);
            ++clickableIndex;
        }
        // The modes decide what a tap on it does.
        clickable->setTouchEnabled(false);
        m_clickables.push_back(clickable);
    } else if (type >= SPAWN_FIRST_WALLPAPER && type <= SPAWN_LAST_WALLPAPER) {
        // Panels are built with an empty handle. setTheme then loads the saved wallpaper theme.
        auto* panel = new PartyBGSpriteObject(record, 0, Handle(), dslib::NewSpriteObject::TYPE_BILLBOARD, true);
        panel->setTheme(wallpaperTheme);
        // The panels tile the room's back wall: nothing shows through them.
        if (panel->getSprite() != nullptr) panel->getSprite()->m_opaque = true;
        placeOnRoot(panel, record, kWallpaperPriority, true, getWorldRoot());
        m_wallpaper.push_back(panel);
    } else if (type >= SPAWN_FIRST_INTERACTABLE && type <= SPAWN_LAST_INTERACTABLE) {
        if (type != SPAWN_BONUS) {
            spawnPartyInteractable(record, false);
        } else if (Trinklet::isAvailable(kBonusItem)) {
            spawnPartyInteractable(record, true);
        }
    } else if (type == SPAWN_BONUS_STAND_IN) {
        if (!Trinklet::isAvailable(kBonusItem)) spawnDecorSprite(record, kCharacterPriority, true);
    }
}

void PartyLevel::spawnPartyInteractable(const dslib::SpawnObject* record, bool bonus)
{
    GameActor* actor = spawn(record);
    // Records that spawn no PartyInteractable are left alone and are not listed.
    if (actor == nullptr || !actor->instanceOf(PartyInteractable::CLASS_ID)) return;
    auto* interactable = static_cast<PartyInteractable*>(actor);
    // Only types 5..12 take a saved variant. setVariant ignores values above 1.
    if (the.m_pSave != nullptr && hasSavedVariant(interactable->getType())) {
        interactable->setVariant(the.m_pSave->getVariant(InteractableDefs::Type(interactable->getType())));
    }
    // Interaction starts off for every interactable.
    interactable->setInteractionEnabled(false);
    m_interactables.push_back(interactable);
    // updateBonusDance watches this object for touches.
    if (bonus) m_pBonusInteractable = interactable;
}

void PartyLevel::spawnDecorSprite(const dslib::SpawnObject* record, int priority, bool visible)
{
    const char* name = record->params.getString(0);
    // A missing name asks for an empty path.
    auto* sprite = new WrapAreaSpriteObject(resourceAt(name != nullptr ? name : ""),
                                            dslib::NewSpriteObject::TYPE_BILLBOARD, true);
    placeOnRoot(sprite, record, priority, visible, getWorldRoot());
    m_decorSprites.push_back(sprite);
}

void PartyLevel::spawnOrlet(const dslib::SpawnObject* record, bool partyTime)
{
    const save::OrletCustomOutfitData* outfit = the.m_pSave != nullptr ? the.m_pSave->getOrletOutfit() : nullptr;
    // A custom composite is used only in party time with a valid outfit. It is kept in
    // m_orletComposite, not in m_partyCharacters.
    if (partyTime && outfit != nullptr && outfit->isOutfitValid()) {
        auto* composite = new OrletComposite(*outfit);
        m_orletComposite = dslib::Ref<OrletComposite>(composite);
        composite->setCharacterId(++CVActor::ms_idGenerator);
        composite->setPriority(kCharacterPriority);
        composite->setPosition(dslib::basic_sVector<int>(px(record->x), px(record->y), 0));
        if (getWorldRoot() != nullptr) getWorldRoot()->add(composite);
        composite->setTimeOutEnabled(false);
        return;
    }
    auto* orlet = dynamic_cast<CVActor*>(spawn(record));
    if (orlet == nullptr) return;
    // Outside party time the spawned ORLET keeps its timeout, and in party time it loses it.
    orlet->setEnableTimeOut(!partyTime);
    orlet->setPriority(kCharacterPriority);
    m_partyCharacters.push_back(orlet);
}

void PartyLevel::setLevelMusic() { SoundUtil::playPartyPrepMusic(); }

void PartyLevel::update()
{
    // While the game phase is non-zero, only scrolling is snapped. There is no standard update, no
    // prompt and no dance.
    if (the.m_pGame != nullptr && the.m_pGame->m_phase != 0) {
        updateScrolling(SCROLL_SET);
        return;
    }
    GameLevelStandard::update();
    if (Player* player = the.m_pPlayer) {
        if (player->getInactiveTime() >= kInactivityPromptTicks) {
            // The timer is reset before the prompt, so a prompt can follow after each further
            // kInactivityPromptTicks of inactivity.
            player->resetInactiveTime();
            if (const char* name = getInactivityPromptFileName()) playInactivityPrompt(name, 1, 20);
        }
    }
    updateBonusDance();
}

void PartyLevel::updateBonusDance()
{
    // Every new touch of the bonus interactable starts the dance again.
    if (m_pBonusInteractable == nullptr || !m_pBonusInteractable->hasNewTouch()) return;
    static const struct {
        unsigned classId;
        const char* name;
    } kDancers[] = {{1033, "PELLINE"}, {1035, "ORLET"},  {1032, "WHIRRA"},
                    {1032, "VESPERINE"}, {1032, "ROSALT"}, {1032, "TIBBET"}};
    for (const auto& dancer : kDancers) {
        CVActor* actor = getNPCInstance(dancer.classId, dancer.name);
        if (actor == nullptr) continue;
        const unsigned state = actor->getCurState();
        // Characters that are in STATE_TALK_IN or STATE_TALK are not interrupted.
        if (state != CVActor::STATE_TALK_IN && state != CVActor::STATE_TALK) actor->setState(CVActor::STATE_DANCE);
    }
    if (m_orletComposite) m_orletComposite->setState(OrletComposite::OC_DANCE);
}

StickerObject* PartyLevel::spawnSticker(uint32_t id, dslib::basic_sVector<int> const& position)
{
    StickerObject* sticker = nullptr;
    // The most recently put-away spare is reused first, in last-in-first-out order.
    if (!m_spareStickers.empty()) {
        sticker = m_spareStickers.back();
        m_spareStickers.pop_back();
        sticker->reuseAs(id);
    } else {
        sticker = new StickerObject(id);
    }
    sticker->setPosition(position);
    sticker->setCameraIndices(1, 1);
    m_stickers.push_back(sticker);
    // A reused sticker is still attached and is only moved to the newest place. A newly allocated
    // one has no parent and is added to the world root.
    if (dslib::Object* parent = sticker->getParent()) {
        // Drawn among its equals where a new one would be.
        parent->placeAsNewest(sticker);
    } else if (getWorldRoot() != nullptr) {
        getWorldRoot()->add(sticker);
    }
    return sticker;
}

void PartyLevel::removeSticker(StickerObject* sticker)
{
    auto found = std::find(m_stickers.begin(), m_stickers.end(), sticker);
    // A sticker that is not in m_stickers is ignored and is not pooled.
    if (found == m_stickers.end()) return;
    m_stickers.erase(found);
    sticker->putAway();
    m_spareStickers.push_back(sticker);
}

void PartyLevel::saveStickers()
{
    save::Save* save = the.m_pSave;
    if (save == nullptr) return;
    // Only 50 records exist in the slot.
    const unsigned count = unsigned(std::min<size_t>(m_stickers.size(), kMaxStickers));
    for (unsigned i = 0; i < count; ++i) {
        const dslib::basic_sVector<int>& at = m_stickers[i]->getAbsPosition();
        // Absolute positions are shifted back to whole pixels and truncated to 16 bits.
        save->setStickerData(i, uint16_t(m_stickers[i]->getId()), uint16_t(at.x >> kPixelShift),
                             uint16_t(at.y >> kPixelShift));
    }
    save->setNumStickersPlaced(count);
}

void PartyLevel::saveObjects()
{
    save::Save* save = the.m_pSave;
    if (save == nullptr) return;
    // The wallpaper theme is taken from the first panel only.
    if (!m_wallpaper.empty()) save->setWallpaperTheme(ClickableDefs::Theme(m_wallpaper.front()->getTheme()));
    bool bannerSaved = false;
    unsigned clickableIndex = 0;
    for (GameActor* actor : getSpawnedActors()) {
        if (actor->instanceOf(Clickable::CLASS_ID)) {
            auto* clickable = static_cast<Clickable*>(actor);
            if (actor->getSpawn().type == SPAWN_BANNER) {
                // Only the first banner met is saved, matching the single banner theme that
                // spawnOne applies to all banners.
                if (!bannerSaved) save->setBannerTheme(clickable->getTheme());
                bannerSaved = true;
            } else {
                save->setClickableTheme(clickableIndex++, clickable->getTheme());
            }
        } else if (actor->instanceOf(PartyInteractable::CLASS_ID)) {
            auto* interactable = static_cast<PartyInteractable*>(actor);
            if (hasSavedVariant(interactable->getType())) {
                save->setVariant(InteractableDefs::Type(interactable->getType()),
                                 InteractableDefs::Variant(interactable->getVariant()));
            }
        }
    }
}

CVActor* PartyLevel::getNPCInstance(unsigned classId, const char* name) const
{
    if (name == nullptr) return nullptr;
    for (GameActor* actor : getSpawnedActors()) {
        // Both the requested class and CVActor are required. The first actor with a matching name
        // is returned.
        if (!actor->instanceOf(classId) || !actor->instanceOf(CVActor::CLASS_ID)) continue;
        auto* character = static_cast<CVActor*>(actor);
        if (character->getName() == name) return character;
    }
    return nullptr;
}

bool PartyLevel::isHintButtonTouchable() const
{
    const bool cutscene = the.m_pCutscene != nullptr && the.m_pCutscene->isPlaying();
    // The same test as waitForCutscene: not touchable while a cutscene or voice-over plays.
    return !cutscene && !SoundUtil::isVOPlaying();
}

ssmachine::StateStatusId PartyLevel::waitForCutscene()
{
    const bool cutscene = the.m_pCutscene != nullptr && the.m_pCutscene->isPlaying();
    // Reports SS_RUNNING until both the cutscene and the voice-over have ended.
    return cutscene || SoundUtil::isVOPlaying() ? ssmachine::SS_RUNNING : ssmachine::SS_DONE;
}

void PartyLevel::playInactivityPrompt(const char* name, unsigned wait, int delay)
{
    // Nothing plays without a name or a cutscene player.
    if (name == nullptr || the.m_pCutscene == nullptr) return;
    the.m_pCutscene->dialog(name, ics::WaitOrNot(wait), delay);
}

// Forwards the button state to the camera lead as PAN_LEFT, as handlePanRightButton does with
// PAN_RIGHT.
void PartyLevel::handlePanLeftButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    forwardPan(CameraLeadObject::PAN_LEFT, state);
}

void PartyLevel::handlePanRightButton(dslib::ButtonState::Type state, dslib::GenericMenu*)
{
    forwardPan(CameraLeadObject::PAN_RIGHT, state);
}

}  // namespace game
