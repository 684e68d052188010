#include "platform/frame/BrightnessOverlay.h"

#include "dslibi/dslibi.h"

#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/StateCache.h"

#include <GLES/gl.h>
#include <cstdlib>

namespace {

// The four corners (x, y, z) of the fade quad, rewritten at every draw.
float sFadeVertexBuffer[12];

constexpr float kOpaqueAlpha = 0.87f;

}  // namespace

void drawBrightnessOverlay(int brightness)
{
    if (brightness == 0)
        return;
    const float alpha = static_cast<float>(std::abs(brightness)) * 0.0625f;
    const float shade = brightness > 0 ? 1.0f : 0.0f;

    DSLIBI_SetupGraphicsView();

    const float w = static_cast<float>(dslib::LCD_WIDTH);
    const float h = static_cast<float>(dslib::LCD_HEIGHT);
    const float corners[12] = {0, 0, 1, 0, h, 1, w, 0, 1, w, h, 1};
    for (int i = 0; i < 12; ++i)
        sFadeVertexBuffer[i] = corners[i];

    if (alpha < kOpaqueAlpha) {
        statecache_glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        statecache_glEnable(GL_BLEND);
    } else {
        statecache_glDisable(GL_BLEND);
    }
    // The frame may leave a depth test on; the fade covers everything whatever was drawn.
    statecache_glDisable(GL_DEPTH_TEST);
    statecache_glDisable(GL_TEXTURE_2D);
    statecache_glEnableClientState(GL_VERTEX_ARRAY);
    statecache_glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    statecache_glDisableClientState(GL_COLOR_ARRAY);
    // The quad's colour is set here: the colour GL holds is whatever the frame last left.
    dslib::gl::Color4f(shade, shade, shade, alpha);
    dslib::gl::VertexPointer(3, GL_FLOAT, 0, sFadeVertexBuffer);
    dslib::gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    dslib::gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
}
