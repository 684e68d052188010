#include "game/shell/Player.h"

#include "dslib/scene/RootObject.h"

namespace game {

void Player::update()
{
    m_idleTime += dslib::RootObject::ms_frameTime;
}

}  // namespace game
