// Script players with commands for the scene object they run on: ObjectScript moves, shows and
// hides it; SpriteObjectScript drives the sprite of an older sprite object.
#pragma once

#include "dslib/scene/ScriptPlayer.h"

namespace dslib {

class ObjectScript : public ScriptPlayer {
public:
    enum Opcode : uint32_t {
        OP_SET_X = 33,
        OP_GET_X = 34,
        OP_SET_Y = 35,
        OP_GET_Y = 36,
        OP_SHOW = 37,
        OP_HIDE = 38,
        OP_IS_VISIBLE = 39,
    };

    ObjectScript() = default;
    explicit ObjectScript(Script script) : ScriptPlayer(script) {}
    ~ObjectScript() override = default;

    // Its commands do nothing without an object.
    void evaluate(ScriptCommand const* command, Object* object) override;
};

class SpriteObjectScript : public ObjectScript {
public:
    enum Opcode : uint32_t {
        OP_SET_ANIMATION = 40,
        OP_PLAY = 41,
        OP_IS_PLAYING = 42,
        OP_SET_FLIP_X = 53,
        OP_GET_FLIP_X = 54,
        OP_SET_FLIP_Y = 55,
        OP_GET_FLIP_Y = 56,
        OP_SET_ROTATION_X = 57,
        OP_SET_ROTATION_Y = 58,
        OP_SET_ROTATION_Z = 59,
        OP_GET_ROTATION_X = 60,
        OP_GET_ROTATION_Y = 61,
        OP_GET_ROTATION_Z = 62,
    };

    SpriteObjectScript() = default;
    explicit SpriteObjectScript(Script script) : ObjectScript(script) {}
    ~SpriteObjectScript() override = default;

    // Its commands act on the sprite of a SpriteObject; on any other object, or one without a
    // sprite, they do nothing.
    void evaluate(ScriptCommand const* command, Object* object) override;
};

} // namespace dslib
