/*
 * Forwards this screen's wipe-in, wipe-out and readiness query to the global Wiper, passing
 * m_mainScreen; with no Wiper the wipes do nothing and the screen reads as ready.
 */
#include "dslib/gfx/Screen.h"

#include "dslib/core/GlobalTable.h"

namespace dslib {

void Screen::wipeIn(Wiper::Effect effect, void* data)
{
    if (Wiper* wiper = theDSLib.m_pWiper)
        wiper->wipeIn(effect, m_mainScreen, data, 1, 0);
}

void Screen::wipeOut(Wiper::Effect effect, void* data)
{
    if (Wiper* wiper = theDSLib.m_pWiper)
        wiper->wipeOut(effect, m_mainScreen, data, 1, 0);
}

bool Screen::isWipeReady() const
{
    const Wiper* wiper = theDSLib.m_pWiper;
    return wiper ? wiper->isReady(m_mainScreen) : true;
}

}  // namespace dslib
