#include "game/util/LevelUtils.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/InputEvent.h"
#include "game/util/WrapAreaSpriteObject.h"

#include <cstdint>

namespace game {

namespace {

constexpr int kFractionBits = 12;

int wrap32(int64_t value)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

struct ViewOrigin {
    int64_t left = 0;
    int64_t top = 0;
};

// A missing camera manager or camera counts as a view at the world's origin rather than a crash.
ViewOrigin screenCameraOrigin(int cameraIndex)
{
    ViewOrigin origin;
    const dslib::Screens* screens = theDSLib.m_pScreens;
    const dslib::Camera3D* camera = screens ? screens->getCamera(static_cast<uint32_t>(cameraIndex)) : nullptr;
    if (camera == nullptr) {
        return origin;
    }
    const dslib::basic_uVector<int>& eye = camera->getEye();
    if (camera->is2D()) {
        // A 2D camera draws by shifting everything by minus its eye under the screen's own projection
        // (its own projection is never applied), and the rooms put that eye on the screen's top-left
        // corner. Touches and visibility must use the view the drawing shows: centring it on the eye,
        // as for a projecting camera, would move it by half the camera's box away from what the
        // player sees, so that a tap on a drawn object misses it.
        origin.left = eye.x;
        origin.top = eye.y;
        return origin;
    }
    const dslib::basic_uBox<int>& box = camera->getViewBox();
    origin.left = int64_t(eye.x) - ((int64_t(box.maxX) - box.minX) >> 1);
    origin.top = int64_t(eye.y) - ((int64_t(box.maxY) - box.minY) >> 1);
    return origin;
}

dslib::basic_sVector<int> cameraTopLeft()
{
    const dslib::Camera2D* camera = theDSLib.m_pCamera2D;
    return camera ? camera->getTopLeft() : dslib::basic_sVector<int>();
}

int64_t worldWidth()
{
    const dslib::Camera2D* camera = theDSLib.m_pCamera2D;
    return camera ? camera->getWorldSize().x : 0;
}

}  // namespace

dslib::basic_sVector<int> LevelUtils::getAsWorldTouchPos(const dslib::basic_sVector<int>& screenPos)
{
    return screenPos + cameraTopLeft();
}

dslib::basic_uVector<int> LevelUtils::getWrappingTouchPos(int cameraIndex, const dslib::basic_uVector<int>& touchPos)
{
    ViewOrigin origin;
    if (cameraIndex <= 0) {
        const dslib::basic_sVector<int> topLeft = cameraTopLeft();
        origin.left = topLeft.x;
        origin.top = topLeft.y;
    } else {
        origin = screenCameraOrigin(cameraIndex);
    }
    int64_t x = origin.left + touchPos.x;
    const int64_t y = origin.top + touchPos.y;
    const int64_t width = worldWidth();
    // One correction only: a touch lies at most one world width outside.
    if (x < 0) {
        x += width;
    } else if (x >= width) {
        x -= width;
    }
    return dslib::basic_uVector<int>(wrap32(x), wrap32(y), 0);
}

bool LevelUtils::getWrappingAbsPosition(int cameraIndex, const dslib::basic_uBox<int>& absBox,
                                        dslib::basic_uVector<int>& absPos)
{
    const int64_t screenWidth = int64_t(dslib::LCD_WIDTH) << kFractionBits;
    const int64_t screenHeight = int64_t(dslib::LCD_HEIGHT) << kFractionBits;
    ViewOrigin view;
    if (cameraIndex > 0) {
        view = screenCameraOrigin(cameraIndex);
        const int64_t width = worldWidth();
        bool wraps = false;
        int64_t bandMin = 0;
        int64_t bandMax = 0;
        int64_t shift = 0;
        if (view.left < 0) {
            // Looking past the world's left end: objects near its right end show on the left.
            wraps = true;
            bandMin = view.left + width;
            bandMax = width;
            shift = -width;
        } else if (view.left + screenWidth > width) {
            wraps = true;
            bandMin = 0;
            bandMax = view.left + screenWidth - width;
            shift = width;
        }
        if (wraps) {
            const bool minInBand = absBox.minX >= bandMin && absBox.minX <= bandMax;
            const bool maxInBand = absBox.maxX >= bandMin && absBox.maxX <= bandMax;
            if (minInBand || maxInBand) {
                absPos.x = wrap32(int64_t(absPos.x) + shift);
                return true;
            }
        }
    }
    // Edges included; z is not tested.
    return absBox.minX <= view.left + screenWidth && absBox.maxX >= view.left &&
           absBox.minY <= view.top + screenHeight && absBox.maxY >= view.top;
}

bool LevelUtils::isTouchInWorldBox(int cameraIndex, const dslib::InputEvent& event, const dslib::basic_sBox<int>& box)
{
    return WrapAreaSpriteObject::isPixelInBox(WrapAreaSpriteObject::wrappedTouchOf(cameraIndex, event), box);
}

}  // namespace game
