#include "game/util/WrapAreaSpriteObject.h"

#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/NewSprite.h"
#include "game/util/LevelUtils.h"

namespace game {

namespace {

// The rooms draw their objects with the world camera.
constexpr int kRoomCamera = 1;

dslib::basic_uBox<int> unsignedBox(dslib::basic_sBox<int> const& box)
{
    return dslib::basic_uBox<int>(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ);
}

}  // namespace

WrapAreaSpriteObject::WrapAreaSpriteObject(dslib::ResourceRef<dslib::ResourceData, 0> const& resource, Type type,
                                           bool loadParams)
    : NewSpriteObject(resource, type, loadParams)
{
}

WrapAreaSpriteObject::~WrapAreaSpriteObject() = default;

bool WrapAreaSpriteObject::getWrappingAbsPosition(int cameraIndex, dslib::basic_uBox<int> const& box,
                                                  dslib::basic_uVector<int>& position)
{
    return LevelUtils::getWrappingAbsPosition(cameraIndex, box, position);
}

dslib::basic_uVector<int> WrapAreaSpriteObject::getWrappingTouchPos(int cameraIndex,
                                                                    dslib::basic_uVector<int> const& touch)
{
    return LevelUtils::getWrappingTouchPos(cameraIndex, touch);
}

void WrapAreaSpriteObject::renderWrapped(dslib::BillboardNewSprite* sprite, int cameraIndex,
                                         dslib::basic_sBox<int> const& absBox, dslib::basic_sVector<int> const& absPos)
{
    dslib::basic_uVector<int> at(absPos);
    if (sprite != nullptr && getWrappingAbsPosition(cameraIndex, unsignedBox(absBox), at)) {
        sprite->render(at, dslib::Camera3D::ms_renderDepth);
    }
}

bool WrapAreaSpriteObject::isPixelInBox(dslib::basic_uVector<int> const& point, dslib::basic_sBox<int> const& box)
{
    return (point.x >> 12) >= (box.minX >> 12) && (point.x >> 12) <= (box.maxX >> 12) &&
           (point.y >> 12) >= (box.minY >> 12) && (point.y >> 12) <= (box.maxY >> 12) &&
           (point.z >> 12) >= (box.minZ >> 12) && (point.z >> 12) <= (box.maxZ >> 12);
}

dslib::basic_uVector<int> WrapAreaSpriteObject::wrappedTouchOf(int cameraIndex, dslib::InputEvent const& event)
{
    return getWrappingTouchPos(cameraIndex, dslib::basic_uVector<int>(event.getTouchPos()));
}

void WrapAreaSpriteObject::render()
{
    renderWrapped(m_pSprite, kRoomCamera, getAbsBoundingBox(), getAbsPosition());
}

dslib::basic_sBox<int> WrapAreaSpriteObject::getTouchBox() const
{
    return getAbsBoundingBox();
}

bool WrapAreaSpriteObject::checkTouching(dslib::InputEvent const& event, bool enabled) const
{
    return checkNewTouch(*this, event, enabled, [&] {
        return isPixelInBox(wrappedTouchOf(getCameraIndex(), event), getTouchBox());
    });
}

}  // namespace game
