/*
 * Builds the characters that stand in the rooms. Every public constructor ends in the private one,
 * which takes the actor's name from its spawn and hands the animation rows and the state handler
 * to initCVActor. The spawn constructor takes the next id from ms_idGenerator. The position
 * constructor builds a temporary spawn record and uses id 0. State queries and changes go through
 * the owned handler, and return 0 or do nothing without one. say, act and sayWithNext only queue
 * work on the global cutscene sequencer, and do nothing when there is none.
 */
#include "game/characters/CVActor.h"

#include "dslib/core/GlobalTable.h"
#include "game/characters/CVActorStateHandler.h"
#include "game/shell/Globals.h"

namespace game {

namespace {

constexpr uint32_t kPositionSpawnType = 43;
constexpr int kPriority = 100;

dslib::SpawnObject spawnAt(const dslib::basic_sVector<int>& position)
{
    dslib::SpawnObject spawn{};
    spawn.type = kPositionSpawnType;
    // Dropping the 12 fraction bits keeps whole pixels; for example x = 20480 becomes 5.
    spawn.x = position.x >> 12;
    spawn.y = position.y >> 12;
    return spawn;
}

std::string nameOf(const dslib::SpawnObject* spawn)
{
    // The name is empty when there is no spawn or the spawn has no first text parameter.
    const char* name = spawn != nullptr ? spawn->params.getString(0) : nullptr;
    return name != nullptr ? std::string(name) : std::string();
}

ics::Cutscene* sequencer()
{
    return the.m_pCutscene;
}

}  // namespace

// Ids are pre-incremented on each spawn construction, so after a reset to 0 the first character
// gets 1.
int32_t CVActor::ms_idGenerator = 0;

CVActor::CVActor(const dslib::SpawnObject* spawn, const char* basePath, const AnimationMapData* rows,
                 GenericStateHandler* handler, unsigned stateCount, unsigned rowCount, unsigned partyLineCount)
    : CVActor(spawn, basePath, rows, handler, stateCount, rowCount, partyLineCount, ++ms_idGenerator)
{
}

CVActor::CVActor(dslib::basic_sVector<int> position, const char* basePath, const AnimationMapData* rows,
                 GenericStateHandler* handler, unsigned stateCount, unsigned rowCount, unsigned partyLineCount)
    : CVActor(&static_cast<const dslib::SpawnObject&>(spawnAt(position)), basePath, rows, handler, stateCount,
              rowCount, partyLineCount, 0)
{
}

// A null base path is passed to the base as an empty string.
CVActor::CVActor(const dslib::SpawnObject* spawn, const char* basePath, const AnimationMapData* rows,
                 GenericStateHandler* handler, unsigned stateCount, unsigned rowCount, unsigned partyLineCount,
                 int32_t characterId)
    : GameActor2D(spawn, basePath != nullptr ? basePath : ""),
      m_stateCount(stateCount),
      m_name(nameOf(spawn)),
      m_partyLineCount(partyLineCount),
      m_characterId(characterId)
{
    initCVActor(rows, handler, stateCount, rowCount);
}

CVActor::~CVActor()
{
    // The member is cleared before the delete, so while the handler is being destroyed the actor
    // already reports no handler (getCurState returns 0).
    GenericStateHandler* handler = m_pStateHandler;
    m_pStateHandler = nullptr;
    delete handler;
}

void CVActor::initCVActor(const AnimationMapData* rows, GenericStateHandler* handler, unsigned stateCount,
                          unsigned rowCount)
{
    // The animation rows are mapped before the handler is attached.
    mapAnimData(rows, rowCount, stateCount);
    m_pStateHandler = handler;
    if (handler != nullptr) {
        // The handler needs its owner to read touches and animation state from this actor.
        handler->setOwner(this);
    }
    lowerGameObjectFlags(FLAG_PHYSICS);
    setCheckObjectCollision(true, false, false);
    raiseFlags(FLAG_TOUCHABLE);
    setUseFixedDamage(false);
    // Puts the actor at its spawn point; for the position constructor that is the position's whole
    // pixels.
    setPosition(getSpawnPosition());
    setPriority(kPriority);
}

bool CVActor::instanceOf(unsigned id) const
{
    return id == CLASS_ID || GameActor2D::instanceOf(id);
}

void CVActor::setActive(bool)
{
    // The argument is ignored.
    GameActor2D::setActive(true);
}

void CVActor::setAnimation(unsigned state)
{
    switchState(state);
}

void CVActor::setDefaultState(unsigned state)
{
    if (m_pStateHandler != nullptr) {
        m_pStateHandler->setDefaultState(state);
    }
}

unsigned CVActor::getDefaultState() const
{
    return m_pStateHandler != nullptr ? m_pStateHandler->getDefaultState() : 0;
}

unsigned CVActor::getCurState() const
{
    return m_pStateHandler != nullptr ? m_pStateHandler->getCurrentState() : 0;
}

void CVActor::setState(unsigned state)
{
    // Guards against out-of-range and repeated states. With 12 states, setState(12) is ignored,
    // and asking for the current state does not restart it or replay its sound.
    if (m_pStateHandler == nullptr || state >= m_stateCount || state == getCurState()) {
        return;
    }
    m_pStateHandler->setNewState(state);
}

void CVActor::setEnableTimeOut(bool enabled)
{
    // Only handlers derived from CVActorStateHandler have a time-out; for any other handler the
    // setter does nothing and the getter returns false.
    if (auto* handler = dynamic_cast<CVActorStateHandler*>(m_pStateHandler)) {
        handler->setTimeOutEnabled(enabled);
    }
}

bool CVActor::isTimeOutEnabled() const
{
    const auto* handler = dynamic_cast<const CVActorStateHandler*>(m_pStateHandler);
    return handler != nullptr && handler->isTimeOutEnabled();
}

void CVActor::say(std::string_view key, unsigned talkState, int delay)
{
    if (ics::Cutscene* cutscene = sequencer()) {
        // The dialog waits on the sequencer and opens with the talk-in state.
        cutscene->dialog(this, key, talkState, ics::WAIT, delay, STATE_TALK_IN);
    }
}

void CVActor::act(unsigned state, ics::WaitOrNot wait)
{
    if (ics::Cutscene* cutscene = sequencer()) {
        cutscene->anim(this, state, wait);
    }
}

void CVActor::sayWithNext(unsigned state)
{
    if (ics::Cutscene* cutscene = sequencer()) {
        cutscene->simultaneousDialog(this, state);
    }
}

}  // namespace game
