/*
 * Base class of a minigame. It records the game type from the parameters of the state being
 * entered and starts that type's music.
 */
#include "game/minigame/Minigame.h"

#include "dslib/scene/BaseGame.h"
#include "game/shell/Globals.h"
#include "game/states/MinigameState.h"
#include "game/util/SoundUtil.h"

namespace game {

Minigame::Minigame()
{
    // With no game or no parameters the type stays none and no music starts.
    if (the.m_pGame == nullptr) {
        return;
    }
    boost::shared_ptr<MinigameStateParameters> parameters =
        the.m_pGame->getGameStateParameters<MinigameStateParameters>();
    if (parameters == nullptr) {
        return;
    }
    m_gameType = static_cast<MinigamesEnum::GameType>(parameters->gameType);
    SoundUtil::playMinigameMusic(m_gameType);
}

Minigame::~Minigame() = default;

// By default input is ignored.
void Minigame::handleInput(dslib::Event<dslib::InputEvent> const&) {}

}  // namespace game
