// A sprite object of a room that loops horizontally: drawn at its position wrapped into the view of
// the room camera, and touched at the touch position wrapped into the level. The rules are shared
// with the other room objects that draw and test touches themselves (the two-dimensional actors, the
// composite figures).
#pragma once

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/NewSpriteObject.h"

namespace dslib {
class BillboardNewSprite;
struct InputEvent;
}  // namespace dslib

namespace game {

class WrapAreaSpriteObject : public dslib::NewSpriteObject {
public:
    WrapAreaSpriteObject(dslib::ResourceRef<dslib::ResourceData, 0> const& resource, Type type, bool loadParams);
    ~WrapAreaSpriteObject() override;

    // Drawn with the room camera (index 1) whatever the object's own camera index.
    void render() override;
    dslib::basic_sBox<int> getTouchBox() const override;
    // Only a touch that begins on the sprite touches it.
    bool checkTouching(dslib::InputEvent const& event, bool enabled) const override;

    static bool getWrappingAbsPosition(int cameraIndex, dslib::basic_uBox<int> const& box,
                                       dslib::basic_uVector<int>& position);
    static dslib::basic_uVector<int> getWrappingTouchPos(int cameraIndex, dslib::basic_uVector<int> const& touch);

    // The sprite drawn at absPos, moved across the wrap when the view needs it; nothing when the box
    // is out of view or there is no sprite.
    static void renderWrapped(dslib::BillboardNewSprite* sprite, int cameraIndex, dslib::basic_sBox<int> const& absBox,
                              dslib::basic_sVector<int> const& absPos);
    // The touch rule of the room objects: false when not enabled or the stylus is up; a touch held
    // from the previous frame keeps what the last pass found (the object's touching-now flag); a new
    // touch hits when hitsNewTouch() says so, else the touching-now flag stands.
    template <class Hit>
    static bool checkNewTouch(dslib::Object const& object, dslib::InputEvent const& event, bool enabled,
                              Hit const& hitsNewTouch);
    // Whole pixels, every axis inclusive.
    static bool isPixelInBox(dslib::basic_uVector<int> const& point, dslib::basic_sBox<int> const& box);
    // The touch position of the event (20.12, z 0), wrapped into the level through that camera.
    static dslib::basic_uVector<int> wrappedTouchOf(int cameraIndex, dslib::InputEvent const& event);
};

}  // namespace game

#include "dslib/input/InputEvent.h"

namespace game {

template <class Hit>
bool WrapAreaSpriteObject::checkNewTouch(dslib::Object const& object, dslib::InputEvent const& event, bool enabled,
                                         Hit const& hitsNewTouch)
{
    if (!enabled || !event.touching) {
        return false;
    }
    const bool touchingNow = (object.getFlags() & dslib::Object::FLAG_TOUCHING) != 0;
    if (event.lastTouching) {
        return touchingNow;
    }
    return hitsNewTouch() || touchingNow;
}

}  // namespace game
