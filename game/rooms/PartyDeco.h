// The party room in decorating mode: the player puts stickers on the walls (dragging them while the
// stylus stays down) or erases them, cycles the decorations' themes and the party things' looks, and
// picks the wallpaper; the first visit plays a guided demonstration, hints replay parts of it, and
// confirming saves the decoration and returns home.
#pragma once

#include <cstdint>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Vector.h"
#include "dslib/ui/GenericMenu.h"
#include "game/rooms/PartyLevel.h"
#include "game/util/SimpleStateMachine.h"

namespace game {

class HudPartyDeco;
class PartyInteractable;

class PartyDeco : public PartyLevel {
public:
    enum State : unsigned {
        STATE_START = 0,
        STATE_INTRO = 1,
        STATE_FIRST_TIME_INTRO_TAP = 2,
        STATE_FIRST_TIME_INTRO_STICKER = 3,
        STATE_DECO = 4,
        STATE_HINT = 5,
        STATE_OUTRO = 6,
    };

    static constexpr const char* SFX_TOGGLE = "PARTYPREP_SX_TOGGLE.ogg";
    static constexpr const char* SFX_DROPSTICKER = "PARTYPREP_SX_DROPSTICKER.ogg";
    static constexpr const char* SFX_ERASESTICKER = "PARTYPREP_SX_ERASESTICKER.ogg";
    static const dslib::basic_sVector<int> STICKER_POS1;
    static const dslib::basic_sVector<int> STICKER_POS2;
    static const char* const s_STICKER_PROMPTS[2];
    static const char* const s_PartyPrep_ORLET_OUTRO[3];
    static const char* const s_INACTIVITY_PROMPTS[4];
    // The assistant's comment on a party thing's new look, at (type - 5) * 2 + variant.
    static const char* const s_CLICKABLE_OBJECT_VO[16];
    // Stickers go on the walls: a tap at this level height or lower places none.
    static constexpr uint32_t kStickerBandHeight = 185;
    // The assistant encourages the player each time the count of stickers reaches a multiple of this.
    static constexpr unsigned kEncouragementEvery = 5;
    static constexpr uint32_t kNoSound = 0xFFFFFFFFu;

    PartyDeco();
    ~PartyDeco() override;

    void update() override;
    // Decorating input; ignored outside the decorating state.
    void handleInput(const dslib::InputEvent& event) override;
    // The four prompts in turn, whatever the state.
    const char* getInactivityPromptFileName() override;

    bool isPartyDecoActive() const { return m_machine->m_curState == STATE_DECO; }
    // Only one toggle sound at a time.
    void playToggleSfx();
    void setWallpaperTheme(uint32_t theme);
    void changeBannerTheme();
    void playOrletVO(PartyInteractable* interactable);

    // The level of the current game state when that is the decorating room; null otherwise.
    static PartyDeco* getPartyDecoLevel();

    // HUD button handlers; each acts on a press (DOWN) only.
    static void handleConfirmButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handleHintButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handlePrincessButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handleFlowerButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handleDiscoButton(dslib::ButtonState::Type state, dslib::GenericMenu* menu);
    static void handleWallpaperButton(dslib::ButtonState::Type state, uint32_t theme);

    // Scripted steps queued on the in-game cutscene sequencer.
    void playIntro();
    void playTapObjectIntro();
    void playStickerIntro();
    void playStickerHint();
    void playHint();

    // Sequencer callbacks. The sprite ones take a dslib::NewSpriteObject, changeVariantCallback a
    // PartyInteractable, the sticker ones and exitPartyDecoCB the room; null data does nothing.
    static void showSpriteCallback(void* sprite);
    static void hideSpriteCallback(void* sprite);
    static void setCameraIndex2DCallback(void* sprite);
    static void setCameraIndex3DCallback(void* sprite);
    static void moveSpriteToStickerPos1Callback(void* sprite);
    static void moveSpriteToStickerPos2Callback(void* sprite);
    static void spawnStickerCallback(void* deco, dslib::basic_sVector<int> const& position);
    static void spawnStickerAtPos1Callback(void* deco);
    static void spawnStickerAtPos2Callback(void* deco);
    static void removeLastStickerCallback(void* deco);
    static void changeVariantCallback(void* interactable);
    static void playAnimOnceCallback(void* sprite);
    static void exitPartyDecoCB(void* data);

    // Field access.
    ssmachine::SimpleStateMachine& getMachine() const { return *m_machine; }
    unsigned getState() const { return m_machine->m_curState; }
    uint32_t getHintToggle() const { return m_hintToggle; }
    StickerObject* getPendingSticker() const { return m_pendingSticker; }
    uint32_t getToggleSoundHandle() const { return m_toggleSoundHandle; }
    HudPartyDeco* getDecoHud() const;

private:
    unsigned stateTransDecisionHandler(unsigned state);
    ssmachine::TransResult stateTransitionHandler(unsigned state);
    void enterDeco();
    void enterOutro();
    void setControlsActive(bool active);
    // Takes a sticker off the wall; the pending one is forgotten with it.
    void eraseSticker(StickerObject* sticker);
    void tapWithTool(dslib::basic_sVector<int> const& at);

    ssmachine::StateStatusId handleInitState();
    ssmachine::StateStatusId handleIntro();
    ssmachine::StateStatusId handleFirstTimeIntroTap();
    ssmachine::StateStatusId handleFirstTimeIntroSticker();
    ssmachine::StateStatusId handleHint();
    ssmachine::StateStatusId handleDeco();
    ssmachine::StateStatusId handleOutro();

    dslib::Ref<ssmachine::SimpleStateMachine> m_machine;
    uint32_t m_hintToggle = 0;
    StickerObject* m_pendingSticker = nullptr;
    uint32_t m_promptIndex = 3;
    uint32_t m_toggleSoundHandle = kNoSound;
};

}  // namespace game
