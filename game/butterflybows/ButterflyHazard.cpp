/*
 * Builds a bat that begins in the flying state with its animation started and its drawing priority
 * set. Whenever one of its effects finishes while it is flying, it generates a new flight path. A
 * reset puts it back to flying and starts a new path.
 */
#include "game/butterflybows/ButterflyHazard.h"

namespace game {

ButterflyHazard::ButterflyHazard(dslib::ResourceRef<dslib::ResourceData, 0> const& resource,
                                 dslib::basic_sVector<int> const& position, MinigamePage* page)
    : ButterflyBowTouchable(position, page, resource)
{
    setState(STATE_FLYING);
    setPriority(PRIORITY);
    playAnim(true, false);
}

ButterflyHazard::~ButterflyHazard() = default;

bool ButterflyHazard::instanceOf(unsigned id) const
{
    return id == CLASS_ID || ButterflyBowTouchable::instanceOf(id);
}

void ButterflyHazard::setState(HazardState state)
{
    if (state != STATE_UNSET) {
        m_state = state;
    }
}

void ButterflyHazard::receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const&)
{
    if (m_state == STATE_FLYING) {
        generateNewFlightPath();
    }
}

void ButterflyHazard::resetTouchable(ResetType type)
{
    setState(STATE_FLYING);
    // Only a reset to start moves it back to its start position first.
    if (type == RESET_TO_START) {
        setPosition(m_startPosition);
    }
    generateNewFlightPath();
}

}  // namespace game
