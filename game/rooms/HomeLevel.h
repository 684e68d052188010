// The home room: the bow shop, the game's hub. It builds the shop from the "Home" level file (decor,
// shelves that rattle when tapped, the area doors, the interactables, the characters, the clock bird's
// hiding spots and the served-customers bow), drives the HUD's back, hint and pan buttons, and runs
// the room's scripts from frame to frame: what is said on arrival, the sticker the assistant awards
// after a minigame, the order phone, the door prompts and the idle reminder.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/ui/ButtonEvent.h"
#include "game/rooms/GameLevelStandard.h"
#include "game/rooms/HideAndSeekGame.h"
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
class PartyTimeIndicator;
class ScrollingButton;
class TransitionObject;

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
    // Ticks between two rings of the order phone.
    static constexpr unsigned PHONE_RING_TICKS = 120;
    // From this many pixels between the view and the phone the ring is not heard.
    static constexpr unsigned PHONE_HEARD_PIXELS = 200;
    static constexpr unsigned char PHONE_RING_VOLUME = 30;
    // Quiet ticks before the narrator tells the child to answer the phone, or reminds them of the room.
    static constexpr unsigned PHONE_PROMPT_TICKS = 400;
    static constexpr unsigned IDLE_REMINDER_TICKS = 400;
    // The award objects pulse once this many ticks have passed and nothing is said.
    static constexpr unsigned AWARD_PULSE_TICKS = 179;
    // A door prompts when the view's centre is closer than this, in pixels.
    static constexpr unsigned DOOR_NEAR_PIXELS = 50;
    static constexpr int AWARD_PRIORITY = 150;
    static constexpr int LINE_DELAY = 20;
    enum Door : unsigned { DOOR_RIBBON_ROUNDUP = 0, DOOR_MIRROR = 1, DOOR_BUTTERFLY_BOWS = 2, DOOR_PARTY_ROOM = 3 };

    static char const* const coverPixelPath;
    static char const* const BOWRACK_SFX_FOURSHELF[4];
    static char const* const BOWRACK_SFX_THREESHELF_SET1[3];
    static char const* const BOWRACK_SFX_THREESHELF_SET2[3];
    // The assistant's welcome back, by arrival event 0 to 3.
    static char const* const ORLET_RETURN_LINES[4];
    static char const* const STICKER_LINES[9];
    static char const* const ORLET_ALLBOW_PROMPT_FILES[3];
    static char const* const HOME_PARTY_PROMPT_FILES[2];
    // The narrator's name of each customer (0 to 3).
    static char const* const CUSTOMER_NAME_LINES[4];
    static char const* const PELLINE_INTRO_LINE;
    static char const* const stickerPath;
    static char const* const PHONE_RINGING_RESOURCE;
    static char const* const PHONE_BUTTON_RESOURCE;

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
    HideAndSeekGame* getHideAndSeekGame() const { return m_hideAndSeekGame; }
    PartyTimeIndicator* getPartyTimeIndicator() const { return m_partyTimeIndicator; }

    void setMovementButtonsVisible(BoolId visible);
    void setMovementEnabled(BoolId enabled);
    void disableMovement() { setMovementEnabled(false); }
    void enableMovement();
    static void updateFrameCounter(unsigned& counter);

    // The award confirmation exists and shows.
    bool isOrletAwardDisplayed() const;
    void displayOrletAward();
    void revealCoverPixel();
    void hideCoverPixel();
    void playPhoneRinging();
    void checkAndPlayMinigamePrompt();
    void playServedCustomerIntro();
    // The narrator names the customer of the order (1 to 4) just delivered.
    void playNameOfCustomerJustServed(unsigned order);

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
    uint32_t getAwardPulseTimer() const { return m_awardPulseTimer; }
    uint32_t getPhoneRingTimer() const { return m_phoneRingTimer; }
    uint32_t getPhonePromptTimer() const { return m_phonePromptTimer; }
    uint32_t getIdleTimer() const { return m_idleTimer; }
    bool wasDoorPrompted(unsigned door) const;
    bool wasPhonePrompted() const { return m_phonePrompted; }

private:
    // The room of the current game state when that is the home state; null otherwise.
    static HomeLevel* current();
    WrapAreaSpriteObject* addSprite(char const* name, dslib::SpawnObject const& record, int priority);
    void spawnRecord(dslib::SpawnObject const& record, dslib::basic_sVector<int>& leadStart);
    void createCameraLead();

    // The frame's scripts (HomeLevelScripts.cpp).
    void updateAreaObjects();
    void updateNoiseMakers();
    void handleArrival();
    void updateAwardPulse();
    void checkInactivePhoneTap();
    void updateIdleReminder();
    // Cuts off what is being said, rests the pan arrows and calms every character but the pet.
    void interruptForTap();
    CVActor* assistant() const;
    static void narrate(char const* key, int delay = LINE_DELAY);
    // The phone's art, looked up by name the first time and kept.
    static dslib::ResourceRef<dslib::ResourceData, 0> const& phoneArt(dslib::ResourceRef<dslib::ResourceData, 0>& kept,
                                                                      char const* name);

    PartyTimeIndicator* m_partyTimeIndicator = nullptr;
    OrletEvents::OrletEventsEnum m_arrivalEvent;
    dslib::NewSpriteObject* m_coverPixel = nullptr;
    dslib::Object* m_awardConfirmation = nullptr;
    dslib::Object* m_awardSticker = nullptr;
    ScrollingButton* m_phoneButton = nullptr;
    dslib::ResourceRef<dslib::ResourceData, 0> m_phoneButtonArt;
    dslib::ResourceRef<dslib::ResourceData, 0> m_phoneRingingArt;
    ScrollingButton* m_ribbonRoundupButton = nullptr;
    ScrollingButton* m_mirrorButton = nullptr;
    ScrollingButton* m_butterflyBowsButton = nullptr;
    ScrollingButton* m_partyRoomButton = nullptr;
    HideAndSeekGame* m_hideAndSeekGame = nullptr;
    std::vector<WrapAreaSpriteObject*> m_backgrounds;
    std::vector<WrapAreaSpriteObject*> m_decor;
    std::vector<WrapAreaSpriteObject*> m_scenery;
    std::vector<TransitionObject*> m_areas;
    std::vector<HomeInteractable*> m_interactables;
    std::vector<NoiseMaker*> m_noiseMakers;
    // Read by the spawn and handed to the hide-and-seek game.
    std::vector<HidingSpotData> m_hidingSpots;
    dslib::basic_sVector<int> m_clockPosition;
    uint32_t m_noiseHandle = 0;
    uint32_t m_awardState = AWARD_PENDING;
    uint32_t m_awardPulseTimer = 0;
    uint32_t m_phoneRingTimer = 0;
    uint32_t m_phonePromptTimer = 0;
    uint32_t m_doorPromptTimers[4] = {DOOR_PROMPT_TICKS, DOOR_PROMPT_TICKS, DOOR_PROMPT_TICKS, DOOR_PROMPT_TICKS};
    uint32_t m_idleTimer = 0;
    // By door (Door), then the phone's.
    bool m_doorPrompted[4] = {false, false, false, false};
    bool m_phonePrompted = false;
};

}  // namespace game
