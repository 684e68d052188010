/*
 * Adds to a sprite object two static queries that map a box or a touch through a camera's
 * horizontal wrap. Both forward unchanged to LevelUtils, and the constructor only hands its
 * arguments to the base class.
 */
#include "game/util/WrapAreaSpriteObject.h"

#include "game/util/LevelUtils.h"

namespace game {

WrapAreaSpriteObject::WrapAreaSpriteObject(dslib::ResourceRef<dslib::ResourceData, 0> const& resource,
                                           dslib::NewSpriteObject::Type type, bool loadParams)
    : dslib::NewSpriteObject(resource, type, loadParams)
{
}

bool WrapAreaSpriteObject::getWrappingAbsPosition(int cameraIndex, dslib::basic_uBox<int> const& box,
                                                  dslib::basic_uVector<int>& position)
{
    // The result and the written position both come straight from LevelUtils.
    return LevelUtils::getWrappingAbsPosition(cameraIndex, box, position);
}

dslib::basic_uVector<int> WrapAreaSpriteObject::getWrappingTouchPos(int cameraIndex,
                                                                    dslib::basic_uVector<int> const& touch)
{
    return LevelUtils::getWrappingTouchPos(cameraIndex, touch);
}

}  // namespace game
