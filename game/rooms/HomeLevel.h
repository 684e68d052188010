// The home room: the bow shop, the game's hub. It builds the shop from the "Home" level file (decor,
// shelves that rattle when tapped, the area doors, the interactables, the characters and the hiding
// spots) and drives the HUD's back, hint and pan buttons.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "dslib/core/math/Vector.h"
#include "dslib/ui/ButtonEvent.h"
#include "game/rooms/GameLevelStandard.h"
#include "game/rooms/OrletEvents.h"

namespace dslib {
class NewSpriteObject;
class Object;
struct SpawnObject;
}  // namespace dslib

namespace game {

class CVActor;
class GameActor;
class HomeInteractable;
class Hud;
class ScrollingButton;
class TransitionObject;
class WrapAreaSpriteObject;

// A shelf that plays one of its sounds when tapped, never the same one twice in a row.
class NoiseMaker {
public:
    NoiseMaker(WrapAreaSpriteObject* sprite, char const* const* sounds, unsigned count);
    ~NoiseMaker() {}

    // Touched in this frame, not in the previous one, and not dragged.
    bool isTouchTrig() const;
    // The handle of the sound started; 0 without a sound list.
    uint32_t makeNoise();

    WrapAreaSpriteObject* getSprite() const { return m_sprite; }
    unsigned getLastIndex() const { return m_lastIndex; }

private:
    WrapAreaSpriteObject* m_sprite;
    char const* const* m_sounds;
    unsigned m_count;
    unsigned m_lastIndex;
};

struct HidingSpotData {
    uint32_t spotId;
    WrapAreaSpriteObject* sprite;
    std::string firstHintKey;
    std::string secondHintKey;
};

class HomeLevel : public GameLevelStandard {
public:
    using BoolId = bool;

    static constexpr int CAMERA_LEAD_SPEED = 10240;
    static constexpr uint16_t COVER_PIXEL_COLOR = 0x3DEF;
    static constexpr int COVER_PIXEL_PRIORITY = 149;
    static constexpr unsigned char NOISE_VOLUME = 40;
    static constexpr unsigned DOOR_PROMPT_TICKS = 400;
    // Customers served after which the order phone stops taking calls.
    static constexpr unsigned PHONE_CUSTOMERS = 4;
    static char const* const coverPixelPath;
    static char const* const BOWRACK_SFX_FOURSHELF[4];
    static char const* const BOWRACK_SFX_THREESHELF_SET1[3];
    static char const* const BOWRACK_SFX_THREESHELF_SET2[3];

    enum AwardState : uint32_t { AWARD_PENDING = 0, AWARD_SHOWN = 1, AWARD_DONE = 2 };

    // The level takes the HUD (null for none) and deletes it with itself.
    HomeLevel(Hud* hud, OrletEvents::OrletEventsEnum event);
    ~HomeLevel() override;

    void update() override;
    void spawnLevelObjects() override;
    void setLevelMusic() override;

    // The first actor spawned of that class and exactly that name; null for none.
    CVActor* getNPCInstance(unsigned classId, std::string const& name) const;
    void getAllNPCInstances(unsigned classId, std::list<GameActor*>& out) const;
    void setActorsToState(unsigned state, CVActor const* except);
    bool isAnyActorInState(unsigned state, CVActor const* except) const;
    bool isHideAndSeekPlaying() const;

    void setMovementButtonsVisible(BoolId visible);
    void setMovementEnabled(BoolId enabled);
    void disableMovement() { setMovementEnabled(false); }
    void enableMovement();
    static void updateFrameCounter(unsigned& counter);

    bool isOrletAwardDisplayed() const { return m_awardState == AWARD_SHOWN; }

    static void handleBackButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handleHintButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handlePanLeftButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handlePanRightButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handleStickerConfirmPress(dslib::ButtonState::Type state, dslib::GenericMenu* menu);

    // Field access.
    OrletEvents::OrletEventsEnum getArrivalEvent() const { return m_arrivalEvent; }
    dslib::NewSpriteObject* getCoverPixel() const { return m_coverPixel; }
    dslib::Object* getAwardConfirmation() const { return m_awardConfirmation; }
    dslib::Object* getAwardSticker() const { return m_awardSticker; }
    std::vector<WrapAreaSpriteObject*> const& getBackgroundSprites() const { return m_backgrounds; }
    std::vector<WrapAreaSpriteObject*> const& getDecorSprites() const { return m_decor; }
    std::vector<WrapAreaSpriteObject*> const& getScenerySprites() const { return m_scenery; }
    std::vector<TransitionObject*> const& getAreaObjects() const { return m_areas; }
    std::vector<HomeInteractable*> const& getInteractables() const { return m_interactables; }
    std::vector<NoiseMaker*> const& getNoiseMakers() const { return m_noiseMakers; }
    std::vector<HidingSpotData> const& getHidingSpots() const { return m_hidingSpots; }
    dslib::basic_sVector<int> const& getClockPosition() const { return m_clockPosition; }
    ScrollingButton* getPhoneButton() const { return m_phoneButton; }
    ScrollingButton* getRibbonRoundupButton() const { return m_ribbonRoundupButton; }
    ScrollingButton* getMirrorButton() const { return m_mirrorButton; }
    ScrollingButton* getButterflyBowsButton() const { return m_butterflyBowsButton; }
    ScrollingButton* getPartyRoomButton() const { return m_partyRoomButton; }
    uint32_t getNoiseHandle() const { return m_noiseHandle; }
    uint32_t getAwardState() const { return m_awardState; }
    uint32_t getDoorPromptTimer(unsigned door) const { return door < 4 ? m_doorPromptTimers[door] : 0; }

protected:
    // Room scripts of the frame; empty until the scripts are built.
    virtual void updateScripts() {}

private:
    // The room of the current game state when that is the home state; null otherwise.
    static HomeLevel* current();
    WrapAreaSpriteObject* addSprite(char const* name, dslib::SpawnObject const& record, int priority);
    void spawnRecord(dslib::SpawnObject const& record, dslib::basic_sVector<int>& leadStart);

    OrletEvents::OrletEventsEnum m_arrivalEvent;
    dslib::NewSpriteObject* m_coverPixel = nullptr;
    dslib::Object* m_awardConfirmation = nullptr;
    dslib::Object* m_awardSticker = nullptr;
    ScrollingButton* m_phoneButton = nullptr;
    ScrollingButton* m_ribbonRoundupButton = nullptr;
    ScrollingButton* m_mirrorButton = nullptr;
    ScrollingButton* m_butterflyBowsButton = nullptr;
    ScrollingButton* m_partyRoomButton = nullptr;
    std::vector<WrapAreaSpriteObject*> m_backgrounds;
    std::vector<WrapAreaSpriteObject*> m_decor;
    std::vector<WrapAreaSpriteObject*> m_scenery;
    std::vector<TransitionObject*> m_areas;
    std::vector<HomeInteractable*> m_interactables;
    std::vector<NoiseMaker*> m_noiseMakers;
    // Kept for the hide-and-seek game, which is not built yet.
    std::vector<HidingSpotData> m_hidingSpots;
    dslib::basic_sVector<int> m_clockPosition;
    uint32_t m_noiseHandle = 0;
    uint32_t m_awardState = AWARD_PENDING;
    uint32_t m_awardPulseTimer = 0;
    uint32_t m_phoneRingTimer = 0;
    uint32_t m_phonePromptTimer = 0;
    uint32_t m_doorPromptTimers[4] = {DOOR_PROMPT_TICKS, DOOR_PROMPT_TICKS, DOOR_PROMPT_TICKS, DOOR_PROMPT_TICKS};
    uint32_t m_idleTimer = 0;
    bool m_partyDoorPrompted = false;
    bool m_ribbonRoundupPrompted = false;
    bool m_butterflyBowsPrompted = false;
    bool m_mirrorPrompted = false;
    bool m_phonePrompted = false;
};

}  // namespace game
