/*
 * Game state that plays queues of FLC animations, one queue per screen, taken from the game-state
 * parameters in the constructor. A screen with no animations gets a tiled background instead. Each
 * update steps the player of each screen that is currently main, opening the next queued file when
 * the current one stops and deleting the player once its queue is empty. When both screens are
 * finished the state leaves to the queued game state. A skippable run also leaves on a touch or a
 * skip key.
 */
#include "dslib/media/FLCPlayerState.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/FLCPlayer.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/sound/Sound.h"
#include "dslibi/dslibi.h"

namespace dslib {

// The state's id is registered during static initialisation under its class name.
GameStateID const FLCPlayerState::ID = GameState::initAndGetId<FLCPlayerState>(true, "FLCPlayerState");

namespace {

// Animated screens use the bitmap preset and the others the tiled preset, both at 256 by 192.
BGSpec screenSpec(ScreenChoice screen, bool animated)
{
    BGSpec spec(screen, animated ? BGSpec::PRESET_BITMAP : BGSpec::PRESET_TILED);
    spec.screenSize(256, 192);
    return spec;
}

}  // namespace

FLCPlayerState::FLCPlayerState()
{
    Screens* screens = theDSLib.m_pScreens;
    if (screens != nullptr) {
        screens->init(Screens::CONFIG_2, Screens::TEMPLATE_0);
        screens->m_topScreen->setCameraIndices(0, 0);
        screens->m_bottomScreen->setCameraIndices(0, 0);
        screens->enableBlending();
    }

    boost::shared_ptr<FLCPlayerStateParameters> parameters;
    // Parameters come from the running game. Without a game, the defaults are used.
    if (BaseGame* game = theDSLib.m_pBaseGame) parameters = game->getGameStateParameters<FLCPlayerStateParameters>();
    // Without parameters there is nothing to play: both screens are done at once.
    const FLCPlayerStateParameters defaults;
    const FLCPlayerStateParameters& p = parameters ? *parameters : defaults;
    m_endFrame = p.endFrame;
    m_skippable = p.skippable;
    m_streamFromFile = p.streamFromFile;

    const bool topAnimated = !p.topAnimations.empty();
    const bool bottomAnimated = !p.bottomAnimations.empty();
    BGManager* backgrounds = theDSLib.m_pBGManager;
    if (backgrounds != nullptr) {
        backgrounds->init(screenSpec(SCREEN_TOP, topAnimated), screenSpec(SCREEN_BOTTOM, bottomAnimated));
    }
    // The top player and background use index 0 and the bottom ones index 1. A screen without
    // animations shows p.background on that layer.
    if (topAnimated) {
        m_topQueue.assign(p.topAnimations.begin(), p.topAnimations.end());
        m_topPlayer = new FLCPlayer(0, screens ? screens->m_topScreen : nullptr);
    } else if (backgrounds != nullptr) {
        backgrounds->setBg(0, p.background, false);
    }
    if (bottomAnimated) {
        m_bottomQueue.assign(p.bottomAnimations.begin(), p.bottomAnimations.end());
        m_bottomPlayer = new FLCPlayer(1, screens ? screens->m_bottomScreen : nullptr);
    } else if (backgrounds != nullptr) {
        backgrounds->setBg(1, p.background, false);
    }

    if (Sound* sound = theDSLib.m_pSound) {
        // The song changes only when it differs from the one playing. A song of -1 stops music,
        // and a sound of -1 stops all effects instead of playing one.
        if (uint32_t(p.song) != sound->getSong()) {
            if (p.song == -1) {
                sound->stopSong();
            } else {
                sound->setSong(uint32_t(p.song), 32, false);
            }
        }
        if (p.sound == -1) {
            sound->stopAllSfx();
        } else {
            sound->playSound(uint32_t(p.sound), 127, 128, 0, 0);
        }
    }
    if (Input* input = theDSLib.m_pInput) input->subscribeOnce(this);
}

FLCPlayerState::~FLCPlayerState()
{
    delete m_topPlayer;
    delete m_bottomPlayer;
}

// Does nothing while a game state is already pending. update calls this every frame once both
// screens finish, and input calls it on each press.
void FLCPlayerState::leave()
{
    BaseGame* game = theDSLib.m_pBaseGame;
    if (game != nullptr && game->getPending().id == GameState::INVALID_GAMESTATE_ID) game->setGameStateFromQueue();
}

void FLCPlayerState::update()
{
    const Screens* screens = theDSLib.m_pScreens;
    if (screens == nullptr || screens->m_topScreen->m_mainScreen) updatePlayer(true);
    if (screens == nullptr || screens->m_bottomScreen->m_mainScreen) updatePlayer(false);
    GameState::update();
    if (isScreenFinished(true) && isScreenFinished(false)) leave();
}

// Finished means the queue is empty and either the player is gone or its frame is past the end
// frame. A negative m_endFrame counts back from the last frame. With 100 frames, -1 gives 99 and
// -150 clamps to 0. A non-negative value is used as it is.
bool FLCPlayerState::isScreenFinished(bool top) const
{
    if (!getQueue(top).empty()) return false;
    const FLCPlayer* player = getPlayer(top);
    if (player == nullptr) return true;
    const int64_t frames = player->getFrameCount();
    int64_t end = m_endFrame;
    if (end < 0) {
        end += frames;
        if (end < 0) end = 0;
        if (end > frames - 1) end = frames - 1;
    }
    return int64_t(player->getFrame()) > end;
}

void FLCPlayerState::updatePlayer(bool top)
{
    // A reference to the member pointer, so deleting the player here also clears the member.
    FLCPlayer*& player = top ? m_topPlayer : m_bottomPlayer;
    std::list<std::string>& queue = top ? m_topQueue : m_bottomQueue;
    if (player == nullptr) return;
    if (player->isAnimPlaying()) {
        player->update();
        return;
    }
    if (queue.empty()) {
        delete player;
        player = nullptr;
        return;
    }
    const std::string name = queue.front();
    queue.pop_front();
    // Streams from a file when m_streamFromFile is set, otherwise loads a binary resource. A
    // missing resource is reported and then still passed to openFLC.
    if (m_streamFromFile != 0) {
        player->openFLC(name, FLCPlayer::kNoLoop);
    } else {
        ResourceManager* resources = theDSLib.m_pResourceManager;
        const ResourceRef<BinaryResourceData, 0> resource(resources ? resources->getNonSafe(name)
                                                                     : ResourceRef<ResourceData, 0>());
        if (!resource) DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, name.c_str(), "not found");
        player->openFLC(resource, FLCPlayer::kNoLoop);
    }
}

void FLCPlayerState::receive(Event<InputEvent> const& event)
{
    // Ignored unless the run is skippable. Any touching state or skip key leaves, not only a new
    // press.
    if (m_skippable == 0 || event.data == nullptr) return;
    if (event.data->touching || (event.data->keys & kSkipKeys) != 0) leave();
}

}  // namespace dslib
