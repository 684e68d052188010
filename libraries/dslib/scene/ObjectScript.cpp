/*
 * Script opcodes for scene objects. ObjectScript handles the position and visibility opcodes from
 * OP_SET_X to OP_IS_VISIBLE and passes null commands and opcodes outside that range to
 * ScriptPlayer. SpriteObjectScript handles the animation, flip and rotation opcodes on a
 * SpriteObject's sprite, and hands everything else down to ObjectScript, including 43, 44, 48 and
 * 52. Get and query opcodes leave their result in m_accumulator. A command without a target, or
 * without an argument it needs, is ignored.
 */
#include "dslib/scene/ObjectScript.h"

#include "dslib/gfx/Sprite.h"
#include "dslib/scene/Object.h"
#include "dslib/scene/SpriteObject.h"

namespace dslib {

namespace {

// Reads only the first argument as an int32; callers check that arguments is non-null before
// calling it.
int32_t argument(ScriptCommand const* command) { return *static_cast<int32_t const*>(command->arguments); }

// Whole pixels to 20.12, wrapping like the device's shift.
int32_t toFixed(int32_t pixels) { return static_cast<int32_t>(static_cast<uint32_t>(pixels) << 12); }

// Clears the 12 fraction bits, so 0x5800 (5.5 px) becomes 0x5000 (5 px).
int32_t wholePixelsOnly(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) & ~0xFFFu); }

void setBit(uint8_t& bits, uint8_t bit, bool on) { bits = static_cast<uint8_t>(on ? bits | bit : bits & ~bit); }

} // namespace

void ObjectScript::evaluate(ScriptCommand const* command, Object* object) {
    if (command == nullptr || command->opcode < OP_SET_X || command->opcode > OP_IS_VISIBLE) {
        ScriptPlayer::evaluate(command, object);
        return;
    }
    // Only the two set opcodes read an argument; the others still run when arguments is null.
    bool const needsArgument = command->opcode == OP_SET_X || command->opcode == OP_SET_Y;
    if (object == nullptr || (needsArgument && command->arguments == nullptr)) {
        return;
    }
    basic_sVector<int> const& position = object->getPosition();
    switch (command->opcode) {
    case OP_SET_X:
        // Setting X also drops the fraction of Y and resets Z to 0.
        object->setPosition(basic_sVector<int>(toFixed(argument(command)), wholePixelsOnly(position.y), 0));
        break;
    case OP_GET_X:
        // The arithmetic shift rounds down, so -0.5 px (0xFFFFF800) reads back as -1.
        m_accumulator = position.x >> 12;
        break;
    case OP_SET_Y:
        object->setPosition(basic_sVector<int>(wholePixelsOnly(position.x), toFixed(argument(command)), 0));
        break;
    case OP_GET_Y:
        m_accumulator = position.y >> 12;
        break;
    case OP_SHOW:
        object->setVisible(true);
        break;
    case OP_HIDE:
        object->setVisible(false);
        break;
    case OP_IS_VISIBLE:
        // Gives the value of the flag bit itself, which is not necessarily 1.
        m_accumulator = static_cast<int32_t>(object->getFlags() & Object::FLAG_VISIBLE);
        break;
    default:
        break;
    }
}

void SpriteObjectScript::evaluate(ScriptCommand const* command, Object* object) {
    // Opcode 0 stands for a null command, which takes the hand-down path below.
    unsigned const opcode = command != nullptr ? command->opcode : 0;
    bool const handedDown = opcode == 43 || opcode == 44 || opcode == 48 || opcode == 52;
    if (command == nullptr || opcode < OP_SET_ANIMATION || opcode > 66 || handedDown) {
        ObjectScript::evaluate(command, object);
        return;
    }
    // If the object is not a SpriteObject or has no sprite, every sprite opcode does nothing.
    auto* const spriteObject = dynamic_cast<SpriteObject*>(object);
    Sprite* const sprite = spriteObject != nullptr ? spriteObject->getSprite() : nullptr;
    bool const needsArgument = opcode == OP_SET_ANIMATION || opcode == OP_SET_FLIP_X || opcode == OP_SET_FLIP_Y ||
                               (opcode >= OP_SET_ROTATION_X && opcode <= OP_SET_ROTATION_Z);
    if (sprite == nullptr || (needsArgument && command->arguments == nullptr)) {
        return;
    }
    switch (opcode) {
    case OP_SET_ANIMATION:
        sprite->setAnimation(static_cast<unsigned>(argument(command)));
        break;
    case OP_PLAY:
        sprite->play(false);
        break;
    case OP_IS_PLAYING:
        m_accumulator = (sprite->getPlayFlags() & Sprite::PLAY_STOPPED) == 0 ? 1 : 0;
        break;
    case 47:
    case 51:
    case 66:
        // Opcodes 47, 51 and 66 always report 0.
        m_accumulator = 0;
        break;
    case OP_SET_FLIP_X:
    case OP_SET_FLIP_Y: {
        uint8_t options = sprite->getOptions();
        // Only the chosen flip bit changes; the other option bits are written back as read.
        setBit(options, opcode == OP_SET_FLIP_X ? Sprite::OPTION_FLIP_X : Sprite::OPTION_FLIP_Y, argument(command) != 0);
        sprite->setOptions(options);
        break;
    }
    case OP_GET_FLIP_X:
        m_accumulator = (sprite->getOptions() & Sprite::OPTION_FLIP_X) != 0 ? 1 : 0;
        break;
    case OP_GET_FLIP_Y:
        m_accumulator = (sprite->getOptions() & Sprite::OPTION_FLIP_Y) != 0 ? 1 : 0;
        break;
    case OP_SET_ROTATION_X:
    case OP_SET_ROTATION_Y:
    case OP_SET_ROTATION_Z: {
        basic_sVector<int> rotation = sprite->getRotation();
        // The stored value is the argument times 256, wrapping as unsigned. For example, 90 is
        // stored as 23040, and the getters shift right by 8 to return 90.
        int32_t const stored = static_cast<int32_t>(static_cast<uint32_t>(argument(command)) * 256u);
        (opcode == OP_SET_ROTATION_X ? rotation.x : opcode == OP_SET_ROTATION_Y ? rotation.y : rotation.z) = stored;
        sprite->setRotation(rotation);
        break;
    }
    case OP_GET_ROTATION_X:
        m_accumulator = sprite->getRotation().x >> 8;
        break;
    case OP_GET_ROTATION_Y:
        m_accumulator = sprite->getRotation().y >> 8;
        break;
    case OP_GET_ROTATION_Z:
        m_accumulator = sprite->getRotation().z >> 8;
        break;
    default:  // 45, 46, 49, 50, 63, 64, 65
        break;
    }
}

} // namespace dslib
