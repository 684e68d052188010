#include "game/characters/CVActor.h"

#include "game/characters/GenericStateHandler.h"
#include "game/cutscenes/Cutscene.h"
#include "game/shell/Globals.h"

namespace game {

CVActor::CVActor(dslib::SpawnObject const* spawn, char const* basePath, AnimationMapData const* rows,
                 GenericStateHandler* handler, unsigned stateCount, unsigned rowCount, unsigned)
    : GameActor2D(spawn, basePath != nullptr ? basePath : ""), m_stateCount(stateCount)
{
    if (rows != nullptr) {
        mapAnimData(rows, rowCount, stateCount);
    }
    m_pStateHandler = handler;
    if (handler != nullptr) {
        handler->setOwner(this);
    }
}

CVActor::~CVActor()
{
    GenericStateHandler* handler = m_pStateHandler;
    m_pStateHandler = nullptr;
    delete handler;
}

bool CVActor::instanceOf(unsigned id) const
{
    return id == CLASS_ID || GameActor2D::instanceOf(id);
}

void CVActor::setDefaultState(unsigned state)
{
    if (m_pStateHandler != nullptr) {
        m_pStateHandler->setDefaultState(state);
    }
}

unsigned CVActor::getDefaultState()
{
    return m_pStateHandler != nullptr ? m_pStateHandler->getDefaultState() : 0;
}

void CVActor::setState(unsigned state)
{
    if (m_pStateHandler != nullptr && state < m_stateCount && state != m_pStateHandler->getCurrentState()) {
        m_pStateHandler->setNewState(state);
    }
}

void CVActor::say(std::string const& key, unsigned talkState, int delay)
{
    if (ics::Cutscene* cutscene = the.m_pCutscene) {
        cutscene->dialog(this, key, talkState, ics::WAIT, delay, 5);
    }
}

unsigned CVActor::getCurState() const
{
    return m_pStateHandler != nullptr ? m_pStateHandler->getCurrentState() : 0;
}

}  // namespace game
