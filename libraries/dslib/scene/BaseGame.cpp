#include "dslib/scene/BaseGame.h"

#include "dslib/scene/BaseGameImpl.h"

namespace dslib {

BaseGame::BaseGame(BaseGameImpl* hooks) : m_pImpl(hooks)
{
    if (m_pImpl != nullptr) {
        m_pImpl->setBaseGame(this);
    }
}

BaseGame::~BaseGame()
{
    delete m_pImpl;
}

void BaseGame::init() {}

void BaseGame::exitGame()
{
    BaseGameImpl* hooks = m_pImpl;
    if (hooks != nullptr) {
        hooks->destroyGlobals();
    }
}

}  // namespace dslib
