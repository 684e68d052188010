/*
 * Clears colour and depth to opaque black, then runs the game, sound and player updates, each only
 * when that object exists.
 */
#include "platform/frame/Nitro.h"

#include "platform/frame/BrightnessOverlay.h"

#include "dslibi/dslibi.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/GLDispatch.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/sound/CarvSound.h"
#include "game/shell/Globals.h"
#include "game/shell/Player.h"

#include <GLES/gl.h>

void NCT_RunFrame()
{
    dslib::gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    dslib::gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (theDSLib.m_pBaseGame)
        theDSLib.m_pBaseGame->run();
    if (theDSLib.m_pCarvSound)
        theDSLib.m_pCarvSound->update();
    if (the.m_pPlayer)
        the.m_pPlayer->update();

    // Drawn last so the fade covers everything the frame drew.
    drawBrightnessOverlay(g_screenBrightness);
}
