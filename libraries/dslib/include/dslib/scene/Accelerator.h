// A speed ramp (a speed stepping by a change towards a final speed, whole pixels at a time), and the
// class-wide gravity and terminal speed that world objects take when they are built.
#pragma once

#include "dslib/core/math/Vector.h"

namespace dslib {

// The three vectors of a ramp.
struct MoveParameter {
    basic_sVector<int> speed;
    basic_sVector<int> change;
    basic_sVector<int> final;
};

class Accelerator {
public:
    // Sets the current and the saved vectors.
    void setMove(basic_sVector<int> const& speed, basic_sVector<int> const& change, basic_sVector<int> const& final);
    void setMove(MoveParameter const& move);
    // Keeps the current speed.
    void setMove(basic_sVector<int> const& change, basic_sVector<int> const& final);
    // The current vector only.
    void setSpeed(basic_sVector<int> const& speed) { m_speed = speed; }
    void setChange(basic_sVector<int> const& change) { m_change = change; }
    void setFinal(basic_sVector<int> const& final) { m_final = final; }
    // One step of x and y towards the final speed (z is left alone); fractions are dropped.
    void update();
    // Back to the saved vectors.
    void reset();

    basic_sVector<int> const& getSpeed() const { return m_speed; }
    basic_sVector<int> const& getChange() const { return m_change; }
    basic_sVector<int> const& getFinal() const { return m_final; }

    static void setGravity(basic_sVector<int> const& gravity) { ms_gravity = gravity; }
    static basic_sVector<int> const& getGravity() { return ms_gravity; }
    static void setTerminal(basic_sVector<int> const& terminal) { ms_terminal = terminal; }
    static basic_sVector<int> const& getTerminal() { return ms_terminal; }

private:
    basic_sVector<int> m_speed;
    basic_sVector<int> m_change;
    basic_sVector<int> m_final;
    basic_sVector<int> m_savedSpeed;
    basic_sVector<int> m_savedChange;
    basic_sVector<int> m_savedFinal;

    static basic_sVector<int> ms_gravity;
    static basic_sVector<int> ms_terminal;
};

}  // namespace dslib
