#include "game/shell/Player.h"

#include "AppFramework.h"
#include "dslib/scene/RootObject.h"
#include "platform/app/ZoApp.h"

namespace game {

void Player::update()
{
    m_idleTime += dslib::RootObject::ms_frameTime;
}

void Player::returnHome()
{
    ZoApp::setExitType(0);
    CAppManager::Instance()->PopApp();
}

}  // namespace game
