// A sprite object of a room whose world wraps around horizontally.
#pragma once

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/NewSpriteObject.h"

namespace game {

// Least form: the constructor and the two static position queries; drawing at the wrapped position
// and the wrapped touch test of the sprite itself are missing, so it draws and hit-tests as a plain
// sprite object.
class WrapAreaSpriteObject : public dslib::NewSpriteObject {
public:
    WrapAreaSpriteObject(dslib::ResourceRef<dslib::ResourceData, 0> const& resource, dslib::NewSpriteObject::Type type,
                         bool loadParams);

    static bool getWrappingAbsPosition(int cameraIndex, dslib::basic_uBox<int> const& box,
                                       dslib::basic_uVector<int>& position);
    static dslib::basic_uVector<int> getWrappingTouchPos(int cameraIndex, dslib::basic_uVector<int> const& touch);
};

}  // namespace game
