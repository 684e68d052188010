/*
 * Moves a speed vector towards a final value in whole steps. Each fixed-point component has 12
 * fraction bits and changes by the whole part of its rate on each update, stopping at the final
 * value. setMove also keeps saved copies of speed, rate and final value, which reset restores.
 * update touches only x and y.
 */
#include "dslib/scene/Accelerator.h"

#include <cstdint>

namespace dslib {

basic_sVector<int> Accelerator::ms_gravity(0, 4096, 0);
basic_sVector<int> Accelerator::ms_terminal(0, 0x6000, 0);

namespace {

int toFixed(int64_t whole) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(whole) << 12)); }

// One component: whole pixels towards the final value, never past it.
int step(int speed, int change, int final) {
    // Shifts floor the parts and drop fractions: speed 0x1800, change 0x2000 and final 0x5000 give
    // 1+2, so the result is 0x3000.
    int64_t const s = speed >> 12;
    int64_t const f = final >> 12;
    int64_t const c = change >> 12;
    if (s < f) {
        return s + c > f ? toFixed(f) : toFixed(s + c);
    }
    if (s > f) {
        return s - c < f ? toFixed(f) : toFixed(s - c);
    }
    return speed;
}

}  // namespace

void Accelerator::setMove(basic_sVector<int> const& speed, basic_sVector<int> const& change,
                          basic_sVector<int> const& final) {
    m_speed = m_savedSpeed = speed;
    m_change = m_savedChange = change;
    m_final = m_savedFinal = final;
}

void Accelerator::setMove(MoveParameter const& move) { setMove(move.speed, move.change, move.final); }

void Accelerator::setMove(basic_sVector<int> const& change, basic_sVector<int> const& final) {
    setMove(m_speed, change, final);
}

void Accelerator::update() {
    m_speed.x = step(m_speed.x, m_change.x, m_final.x);
    m_speed.y = step(m_speed.y, m_change.y, m_final.y);
}

void Accelerator::reset() {
    m_speed = m_savedSpeed;
    m_change = m_savedChange;
    m_final = m_savedFinal;
}

}  // namespace dslib
