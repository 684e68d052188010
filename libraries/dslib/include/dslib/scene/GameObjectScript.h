// The sprite script for game objects: the sprite script's commands, and none of its own.
#pragma once

#include "dslib/scene/ObjectScript.h"

namespace dslib {

class GameObjectScript : public SpriteObjectScript {
public:
    GameObjectScript() = default;
    explicit GameObjectScript(Script script) : SpriteObjectScript(script) {}
    ~GameObjectScript() override = default;

    void evaluate(ScriptCommand const* command, Object* object) override { SpriteObjectScript::evaluate(command, object); }
};

}  // namespace dslib
