// A sprite of a menu's layout whose showing, hiding, moving and animating are queued on the in-game
// cutscene sequencer, so that they happen in script order between the lines and waits of the same
// script. The sprite belongs to the menu; the wrapper never owns or deletes it.
#pragma once

#include <string>

#include "dslib/core/math/Vector.h"
#include "game/cutscenes/Cutscene.h"

namespace dslib {
class GenericMenu;
class NewSpriteObject;
}  // namespace dslib

namespace game {

class CutsceneSprite {
public:
    explicit CutsceneSprite(dslib::NewSpriteObject* sprite) : sprite(sprite) {}
    // The menu's sprite of that name; null when there is no menu or no such sprite.
    CutsceneSprite(dslib::GenericMenu* menu, std::string const& objectName);

    dslib::NewSpriteObject* getSprite() const { return sprite; }
    // Playing and not paused.
    bool isAnimPlaying() const { return isAnimPlaying(sprite); }
    static bool isAnimPlaying(dslib::NewSpriteObject const* sprite);

    // Queued on the global sequencer. An empty name keeps the sprite's current resource.
    void playAnimLooping(std::string const& name) const;
    void playAnimOnce(ics::WaitOrNot wait, std::string const& name, ics::HideOnComplete hide) const;
    void playAnim(bool loop, bool reverse) const;
    void setPosition(dslib::basic_sVector<int> const& position) const;
    void show() const { setVisible(true); }
    void hide() const { setVisible(false); }
    void setVisible(bool visible) const;

protected:
    dslib::NewSpriteObject* sprite;  // not owned; may be null
};

}  // namespace game
