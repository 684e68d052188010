// The platform layer's screen set-up and input switch.
#include "dslibi/dslibi.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/StateCache.h"
#include "dslib/input/Input.h"

#include "Kelm/DisplayMPI.h"

#include <GLES/gl.h>

namespace {

constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 240;

// The display size is asked once; a display that reports no width gets the default size.
void readDisplaySize()
{
    const Carvossa::Kelm::CDisplayMPI display;
    const Carvossa::Kelm::tDisplayScreenStats* stats = display.GetScreenStats(0);
    const int width = stats ? stats->width : 0;
    const int height = stats ? stats->height : 0;
    if (width == 0) {
        g_backingScreenWidth = kDefaultWidth;
        g_backingScreenHeight = kDefaultHeight;
    } else {
        g_backingScreenWidth = width;
        g_backingScreenHeight = height;
    }
}

}  // namespace

extern "C" {

int32_t g_backingScreenWidth = 0;
int32_t g_backingScreenHeight = 0;

void DSLIBI_SetupGraphicsView(void)
{
    if (g_backingScreenWidth == 0)
        readDisplaySize();
    const int width = g_backingScreenWidth;
    const int height = g_backingScreenHeight;

    // Top-left origin, y growing downwards.
    dslib::gl::MatrixMode(GL_PROJECTION);
    dslib::gl::LoadIdentity();
    dslib::gl::Viewport(0, 0, width, height);
    dslib::gl::Orthof(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -50.0f, 1.0f);
    dslib::gl::MatrixMode(GL_TEXTURE);
    dslib::gl::LoadIdentity();
    dslib::gl::MatrixMode(GL_MODELVIEW);
    dslib::gl::LoadIdentity();

    // The platform may draw between the module's frames, and a context may come back from a pause
    // changed: the cache starts every drawing pass from states it has set itself.
    statecache_InitGLESCache();
    dslib::gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    dslib::gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    if (dslib::CommandBufferGLES* batcher = theDSLib.m_pCommandBuffer) {
        batcher->setGlobalModelviewTranslate(0, 0, 0);
        batcher->setGlobalTextureTranslate(0, 0, 0);
    }

    dslib::LCD_WIDTH_HALF = width / 2;
    dslib::LCD_HEIGHT_HALF = height / 2;
    dslib::LCD_WIDTH_TILES = width / 8;
    dslib::LCD_HEIGHT_TILES = height / 8;
    dslib::LCD_WIDTH = width;
    dslib::LCD_HEIGHT = height;
}

// All sources, all input kinds. Before the engine has its input manager there is nothing to switch.
void DSLIBI_SetInputActivityStatus(int on)
{
    dslib::Input* input = theDSLib.m_pInput;
    if (!input)
        return;
    if (on)
        input->enable(dslib::ALL_SOURCES, dslib::ALL);
    else
        input->disable(dslib::ALL_SOURCES, dslib::ALL);
}

}  // extern "C"
