// The party room's level, shared by its two modes (decorating and party time): the room built from
// its level file and the save slot's decoration, the placed stickers, the services both modes use and
// the dance of everyone when the bonus item is tapped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Vector.h"
#include "dslib/gfx/LevelData.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/GenericMenu.h"
#include "game/data/ClickableDefs.h"
#include "game/rooms/GameLevelStandard.h"
#include "game/util/SimpleStateMachine.h"
#include "game/util/WrapAreaSpriteObject.h"

namespace game {

class CVActor;
class Clickable;
class Hud;
class Interactable;
class OrletComposite;

// A sticker placed on the party room's walls.
class StickerObject : public WrapAreaSpriteObject {
public:
    static constexpr unsigned kFirstId = 1;
    static constexpr unsigned kLastId = 36;

    explicit StickerObject(uint32_t id);
    ~StickerObject() override;

    // Shows the sticker's image for ids 1..36; the stored id stays as built.
    void setId(uint32_t id);
    uint32_t getId() const { return m_id; }

    // Hidden, still and out of touch while the level keeps it for a later sticker.
    void putAway();
    // Back as a freshly built sticker of that id would be, shown and without any touch state; the
    // position and camera are the placer's to set.
    void reuseAs(uint32_t id);

private:
    uint32_t m_id;
    // Kept so that changing the image does not build a new name.
    std::string m_resourceName;
};

// One panel of the room's wallpaper, drawn in the chosen theme.
class PartyBGSpriteObject : public WrapAreaSpriteObject {
public:
    // The number is not read; the folder and file are the spawn's two text parameters.
    PartyBGSpriteObject(const dslib::SpawnObject* spawn, int number,
                        dslib::ResourceRef<dslib::ResourceData, 0> const& resource, Type type, bool load);
    ~PartyBGSpriteObject() override;

    // Themes above 2 leave the panel as it is.
    void setTheme(uint32_t theme);
    uint32_t getTheme() const { return m_theme; }
    const std::string& getFolder() const { return m_folder; }
    const std::string& getFile() const { return m_file; }

private:
    std::string m_folder;
    std::string m_file;
    uint32_t m_theme = 0;
};

class PartyLevel : public GameLevelStandard {
public:
    static constexpr const char* COVER_PIXEL_RESOURCE = "ui/coverPixel";
    static constexpr const char* STYLUS_SPRITE_RESOURCE = "ui/tutorials/StylusTap";
    static constexpr const char* STYLUS_MAVE_SPRITE_RESOURCE = "ui/tutorials/MAVE/StylusTap";
    static constexpr int CAMERA_LEAD_SPEED = 10240;
    static constexpr unsigned kMaxStickers = 50;
    static constexpr unsigned kPreparedStickers = 2;
    static constexpr uint32_t kInactivityPromptTicks = 600;

    // The mode's HUD becomes the level's; without one the pan arrows are simply not wired.
    explicit PartyLevel(Hud* hud = nullptr);
    ~PartyLevel() override;

    void spawnLevelObjects() override;
    void update() override;
    void setLevelMusic() override;
    // The mode's next inactivity prompt; none here.
    virtual const char* getInactivityPromptFileName() { return nullptr; }

    // A sticker at a 20.12 level position, added to the level's objects and listed last. A sticker
    // removed before is taken again when there is one.
    StickerObject* spawnSticker(uint32_t id, dslib::basic_sVector<int> const& position);
    // The sticker leaves the list and is put away for the next spawn.
    void removeSticker(StickerObject* sticker);
    // Write the decoration into the save slot (not to the file).
    void saveStickers();
    void saveObjects();

    // The first spawned character of that class whose name is exactly the given one; null for none.
    CVActor* getNPCInstance(unsigned classId, const char* name) const;
    bool isHintButtonTouchable() const;
    // The modes' scripted states are done when no voice-over plays and the in-game cutscene
    // sequencer has run empty.
    static ssmachine::StateStatusId waitForCutscene();
    void playInactivityPrompt(const char* name, unsigned wait, int delay);

    static void handlePanLeftButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handlePanRightButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);

    // Field access.
    const std::vector<CVActor*>& getPartyCharacters() const { return m_partyCharacters; }
    const std::vector<Interactable*>& getInteractables() const { return m_interactables; }
    const std::vector<Clickable*>& getClickables() const { return m_clickables; }
    const std::vector<PartyBGSpriteObject*>& getWallpaper() const { return m_wallpaper; }
    const std::vector<dslib::NewSpriteObject*>& getDecorSprites() const { return m_decorSprites; }
    const std::vector<StickerObject*>& getStickers() const { return m_stickers; }
    const dslib::Ref<OrletComposite>& getOrletComposite() const { return m_orletComposite; }
    dslib::NewSpriteObject& getCover() { return m_cover; }
    dslib::NewSpriteObject& getStylus() { return m_stylus; }
    Interactable* getBonusInteractable() const { return m_pBonusInteractable; }

private:
    void spawnOne(const dslib::SpawnObject* record, bool partyTime, ClickableDefs::Theme bannerTheme,
                  ClickableDefs::Theme wallpaperTheme, unsigned& clickableIndex);
    void spawnPartyInteractable(const dslib::SpawnObject* record, bool bonus);
    void spawnDecorSprite(const dslib::SpawnObject* record, int priority, bool visible);
    void spawnOrlet(const dslib::SpawnObject* record, bool partyTime);
    void updateBonusDance();

    std::vector<CVActor*> m_partyCharacters;
    std::vector<Interactable*> m_interactables;
    std::vector<Clickable*> m_clickables;
    std::vector<PartyBGSpriteObject*> m_wallpaper;
    std::vector<dslib::NewSpriteObject*> m_decorSprites;
    std::vector<StickerObject*> m_stickers;
    // Removed stickers, hidden in the world root until spawnSticker shows them again: placing and
    // removing stickers allocates nothing once as many have been made.
    std::vector<StickerObject*> m_spareStickers;
    dslib::Ref<OrletComposite> m_orletComposite;
    dslib::NewSpriteObject m_cover;
    dslib::NewSpriteObject m_stylus;
    Interactable* m_pBonusInteractable = nullptr;
};

}  // namespace game
