/*
 * Plays the start-up logo sequence segment by segment and decides where the game goes when a
 * cutscene ends. Each step reads the game, background, sound or resource manager from the global
 * table and does nothing when that entry is null. Each frame, update runs the current segment only
 * when preUpdate allows it, while receive lets a fresh home-key press end any cutscene but id 0.
 * The speaker-head helpers add, tint, flip and fade named objects. removeObj gives an object over
 * to its own fade and kill effects, so it outlives its name.
 */
#include "game/cutscenes/GameCutsceneImpl.h"

#include <boost/make_shared.hpp>

#include "dslib/core/Utils.h"
#include "dslib/effects/FadeScaleEffects.h"
#include "dslib/effects/KillEffect.h"
#include "dslib/gfx/Background.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/sound/Sound.h"
#include "game/shell/Globals.h"
#include "game/states/CutsceneState.h"
#include "game/states/GenericMenuState.h"
#include "game/states/PartyState.h"

namespace game {

namespace {

constexpr uint16_t kHomeKey = 0x0008;
constexpr unsigned kLogoFrames = 120;

char const* const kPlayerNames[] = {"player", "playerBlink", "playerHappy"};
char const* const kNpcNames[] = {"npc", "npcBlink", "npcHappy", "npcSad"};

// Scales both coordinates by 4096 through a left shift of 12, with z always 0: pixels(10, 55)
// gives (40960, 225280, 0).
dslib::basic_sVector<int> pixels(int x, int y) {
    return dslib::basic_sVector<int>(static_cast<int>(static_cast<uint32_t>(x) << 12),
                                     static_cast<int>(static_cast<uint32_t>(y) << 12), 0);
}

}  // namespace

GameCutsceneImpl::GameCutsceneImpl(uint32_t cutsceneId)
    : dslib::CutsceneImpl(static_cast<int>(cutsceneId), "cutscenes/stylusTap", -1) {}

// Releases every object the cutscene still holds by name.
GameCutsceneImpl::~GameCutsceneImpl() { clearObjs(); }

void GameCutsceneImpl::update() {
    // postUpdate runs every frame, even when the segment step is skipped.
    if (preUpdate()) {
        CSSplashScreens();
    }
    postUpdate();
}

void GameCutsceneImpl::receive(dslib::Event<dslib::InputEvent> const& event) {
    // The base handles the tap first, so a home press still reaches the check below.
    dslib::CutsceneImpl::receive(event);
    dslib::InputEvent const& input = *event.data;
    // Edge detection: keys 0x0008 with lastKeys 0 is a press, but both 0x0008 is a held key.
    // Holding the key therefore ends the cutscene only once.
    bool const homePressed = (input.keys & kHomeKey) != 0 && (input.lastKeys & kHomeKey) == 0;
    // Id 0, the logo sequence, cannot be left with the home key.
    if (homePressed && getCutsceneId() != 0) {
        endCutscene();
    }
}

void GameCutsceneImpl::CSSplashScreens() {
    switch (m_segment) {
    case 0:
        // The background is picked from the same global flag as segment 2's logo.
        setBg(g_isPimlox ? "bg/cutscenes/GameIntro/LicensorLogo_top_PMLX" : "bg/cutscenes/GameIntro/LicensorLogo_top",
              dslib::SCREEN_TOP);
        wipeInScreen(dslib::SCREEN_TOP, dslib::Wiper::FADE_TO_WHITE);
        // Moves on with no frame count, once the top-screen wipe has finished.
        advance(0, DELAY_WAIT_FOR_WIPES);
        break;
    case 1:
        // Holds the first logo for kLogoFrames (120) frames before segment 2 shows the next one.
        advance(kLogoFrames, DELAY_TIMED);
        break;
    case 2:
        setBg(g_isPimlox ? "bg/cutscenes/GameIntro/Fablora_Tillop_Logo_PMLX_PH"
                         : "bg/cutscenes/GameIntro/Fablora_Tillop_Logo_ZDR3_PH",
              dslib::SCREEN_TOP);
        advance(kLogoFrames, DELAY_TIMED);
        break;
    case 3:
        // Not advanced: the step repeats, finding the state change under way, until the change
        // takes the cutscene down.
        endCutscene();
        if (dslib::BaseGame* game = the.m_pGame) {
            game->setGameStateFromQueue();
        }
        break;
    default:
        break;
    }
}

void GameCutsceneImpl::endCutscene() {
    dslib::BaseGame* game = the.m_pGame;
    // Any phase other than idle means a state change is already under way, so a repeated call, as
    // in segment 3, does nothing.
    if (game == nullptr || game->m_phase != dslib::BaseGame::PHASE_IDLE) {
        return;
    }
    // Objects and background effects are cleared even in test mode, before the early return below.
    clearObjs();
    if (dslib::Background* background = the.m_pBackground) {
        if (background->hasEffects()) {
            background->clearEffects(nullptr);
        }
    }
    dslib::GameState* state = game->getCurrentState();
    if (state != nullptr && state->getId() == CutsceneState::ID) {
        CutsceneState* cutsceneState = static_cast<CutsceneState*>(state);
        if (cutsceneState->getInTestMode()) {
            cutsceneState->setInTestMode(false);
            // In test mode only the flag changes, and the game stays in the cutscene state.
            return;
        }
    }
    if (getCutsceneId() == 0) {
        // The logo sequence always leads to the title menu, pushed through the queue.
        game->enqueueGameState(GenericMenuState::ID,
                               boost::make_shared<GenericMenuStateParameters>(GenericMenuState::kTitleMenu, 0, 0), true);
    } else if (!game->isGameStateQueueEmpty()) {
        game->setGameStateFromQueue();
    } else {
        // With no queued state, the party room is entered with empty parameters.
        game->setGameState(PartyState::ID, boost::shared_ptr<dslib::GameStateParameters>(), true);
    }
}

void GameCutsceneImpl::setResource(std::string const& objectName, std::string const& resourceName) {
    // dynamic_cast skips an object of that name that is not a sprite, as well as a missing one.
    dslib::NewSpriteObject* sprite = dynamic_cast<dslib::NewSpriteObject*>(getObj(objectName));
    dslib::ResourceManager* resources = the.m_pResourceManager;
    if (sprite != nullptr && resources != nullptr) {
        sprite->setResource(resources->get(resourceName), true);
    }
}

void GameCutsceneImpl::playSound(unsigned) {
    dslib::Sound* sound = the.m_pSound;
    // The given number is ignored: a sound still playing is stopped, and the id is reset to
    // kNoSound either way.
    if (sound != nullptr && sound->isSndPlaying(m_soundId, 0)) {
        sound->stopSound(m_soundId, 0);
    }
    m_soundId = kNoSound;
}

void GameCutsceneImpl::removeObj(std::string const& name, unsigned frames, unsigned startFrame) {
    dslib::Object* object = getObj(name);
    if (object == nullptr) {
        return;
    }
    // Activated so that the pushed effects run even on an inactive object.
    object->setActive(true);
    // Blocking, so that the kill effect behind it waits for the end of the fade.
    dslib::FadeEffect* fade = new dslib::FadeEffect(frames + 2 * startFrame, 0, startFrame, 4096);
    fade->setBlocking(true);
    object->pushEffect(fade);
    object->pushEffect(new dslib::KillEffect(0, dslib::KillEffect::ENDLESS));
    // Once abandoned, the cutscene no longer finds or clears the object by name, so the kill
    // effect ends it.
    object->raiseFlags(dslib::Object::FLAG_OWNED);
    abandonObj(name);
}

void GameCutsceneImpl::tint(char const* const* names, unsigned count, unsigned short colour) {
    for (unsigned i = 0; i < count; ++i) {
        // Names with no object are skipped, so a scene holding only some of the heads is tinted
        // partly.
        if (dslib::Object* object = getObj(names[i])) {
            object->setColor(colour);
        }
    }
}

void GameCutsceneImpl::tintPlayer(unsigned short colour) {
    // The count comes from the array size: 3 player names here, 4 NPC names below.
    tint(kPlayerNames, sizeof kPlayerNames / sizeof kPlayerNames[0], colour);
}

void GameCutsceneImpl::tintNPC(unsigned short colour) { tint(kNpcNames, sizeof kNpcNames / sizeof kNpcNames[0], colour); }

void GameCutsceneImpl::gotoNextCS() {
    // Nothing happens until the text has finished paging, so an early call is simply dropped.
    if (!donePaging()) {
        return;
    }
    delObj("text");
    removeObj("speakHead", 10, 0);
    clearAnimDelays();
    // Set last, after the text and head are gone, so the script moves on with the screen cleared.
    m_delayType = DELAY_CONTINUE;
}

void GameCutsceneImpl::addSpeakerHead(std::string const& name, char const* pose) {
    // Placed at (LCD_WIDTH - 64, LCD_HEIGHT) on the top screen, with the resource taken from
    // "speakerheads/" plus the pose.
    addNew<dslib::NewSpriteObject>(name, std::string("speakerheads/") + pose,
                                   pixels(dslib::LCD_WIDTH - 64, dslib::LCD_HEIGHT), dslib::SCREEN_TOP);
}

void GameCutsceneImpl::makeNPCVeryHappy() { addSpeakerHead("npcHappy", "Right_happy"); }

void GameCutsceneImpl::createNPCMouth() { addSpeakerHead("npcMouth", "Right_talk"); }

void GameCutsceneImpl::makeNPCSad() {
    // The plain and blinking heads are deleted first, so only the sad head stays on screen.
    delObj("npc");
    delObj("npcBlink");
    addSpeakerHead("npcSad", "Right_sad");
}

void GameCutsceneImpl::showNPCDialogTail(bool show) {
    if (!show) {
        removeObj("npcDialogTail", 10, 0);
        return;
    }
    // The NPC tail sits at half screen width, 55 down.
    addNew<dslib::NewSpriteObject>("npcDialogTail", "ui/panels/tail", pixels(dslib::LCD_WIDTH_HALF, 55),
                                   dslib::SCREEN_TOP);
}

void GameCutsceneImpl::showPlayerDialogTail(bool show) {
    if (!show) {
        removeObj("playerDialogTail", 10, 0);
        return;
    }
    dslib::NewSpriteObject* tail =
        addNew<dslib::NewSpriteObject>("playerDialogTail", "ui/panels/tail", pixels(dslib::LCD_WIDTH_HALF - 8, 55),
                                       dslib::SCREEN_TOP)
            .as<dslib::NewSpriteObject>();
    if (dslib::BillboardNewSprite* sprite = tail->getSprite()) {
        // XOR flips the mirror bit, so this tail faces the other way from the unflipped NPC tail.
        sprite->m_flags ^= dslib::NewSprite::FLAG_MIRROR_X;
    }
}

}  // namespace game
