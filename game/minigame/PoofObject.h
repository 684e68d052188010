// The shared poof cloud of the minigames: plays its animation once and removes itself.
#pragma once

#include "dslib/scene/NewSpriteObject.h"

namespace game {

class PoofObject : public dslib::NewSpriteObject {
public:
    explicit PoofObject(int priority);
    ~PoofObject() override;

    // Once the animation no longer plays (or is paused) the poof asks its parent to delete it.
    void update() override;
};

}  // namespace game
