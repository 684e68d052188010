/*
 * Plays a frame animation on an owned billboard sprite from a sprite resource; the loaded flag
 * records whether this object holds a load on the resource's loader. take swaps in a new resource,
 * resets playback and reads its parameters: center, looping, fixed bounds and per-frame attack,
 * vulnerable and attack-select boxes. settleLoad then loads or unloads the resource as the owner's
 * visibility and activity require. play and step move the frame index under the flags, and
 * frameBox and place turn a frame's box into placed coordinates around the sprite's pivot.
 */
#include "dslib/scene/AnimatedSprite.h"

#include "SpriteParams.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/resource/ResourceLoader.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/GameObject.h"
#include "dslib/scene/Object.h"

namespace dslib {

using namespace sprite_params;

namespace {

// Keeps the low 32 bits, so out-of-range results wrap in two's complement instead of being
// clamped.
int wrap32(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

}  // namespace

// ---- boxes

basic_sBox<int> const* AnimatedSprite::FrameBoxes::first(unsigned frame) const {
    // Null when the frame is out of range or has no boxes.
    return frame < boxes.size() && !boxes[frame].empty() ? &boxes[frame].front() : nullptr;
}

unsigned AnimatedSprite::FrameBoxes::count(unsigned frame) const {
    return frame < boxes.size() ? static_cast<unsigned>(boxes[frame].size()) : 0;
}

// -1 when either the frame or the box index is out of range.
int AnimatedSprite::FrameBoxes::id(unsigned frame, unsigned i) const {
    return frame < ids.size() && i < ids[frame].size() ? ids[frame][i] : -1;
}

// ---- resource

AnimatedSprite::AnimatedSprite() : sprite(new BillboardNewSprite()) {}

AnimatedSprite::~AnimatedSprite() {
    // The sprite is detached before the loader load held by this object is released.
    sprite->setResource(ResourceRef<SpriteResourceData, 0>());
    if (loaded) {
        resource.getLoader()->unload();
        loaded = false;
    }
    delete sprite;
}

SpriteResourceData* AnimatedSprite::loadedData() const {
    // Null while not loaded, or when the data is not sprite data.
    return loaded ? dynamic_cast<SpriteResourceData*>(resource.getData()) : nullptr;
}

unsigned AnimatedSprite::frameTime(SpriteResourceData const* data, unsigned i) {
    SpriteResourceData::Frame const* f = data != nullptr ? data->frame(i) : nullptr;
    return f != nullptr ? f->time : 0;
}

// Returns SAME with nothing changed for the current resource, NONE for an empty one, PLAIN when it
// has no parameters and WITH_PARAMS otherwise. bounds is written only when the bounds parameter is
// present.
AnimatedSprite::Taken AnimatedSprite::take(ResourceRef<ResourceData, 0> const& shown, Object const& owner,
                                           basic_sBox<int>& bounds) {
    if (shown == resource) {
        return Taken::SAME;
    }
    if (loaded) {
        resource.getLoader()->unload();
        loaded = false;
    }
    resource = shown;
    if (!resource) {
        sprite->setResource(ResourceRef<SpriteResourceData, 0>());
        return Taken::NONE;
    }
    resource.getLoader()->load();
    loaded = true;
    if ((owner.getFlags() & Object::FLAG_VISIBLE) != 0 && owner.getOpacity() != 0) {
        sprite->setResource(ResourceRef<SpriteResourceData, 0>(resource));
    } else {
        // Not seen yet: the first frame is uploaded when first drawn, not now.
        ScopedSkipAutoUpload skip;
        sprite->setResource(ResourceRef<SpriteResourceData, 0>(resource));
    }
    SpriteResourceData const* data = loadedData();
    frame = 0;
    // The frame time is shifted to 12 fraction bits: a time of 3 gives 12288.
    countdown = wrap32(int64_t(frameTime(data, 0)) * 4096);
    // Clearing flags stops any playback of the old resource; looping and fixed bounds are then set
    // from the parameters.
    flags = 0;
    attack.clear();
    vulnerable.clear();
    attackSel.clear();
    ParamsResourceData const* params = data != nullptr ? data->params() : nullptr;
    if (params == nullptr) {
        return Taken::PLAIN;
    }
    Param const* center = wholeSprite(params, "center");
    if (holds(center, 8)) {
        sprite->m_center.set(fx(readInt(center, 0)), fx(readInt(center, 1)), 0);
    }
    Param const* looping = wholeSprite(params, "looping");
    if (holds(looping, 1) && looping->getValue()[0] != 0) {
        flags |= ANIM_LOOPING;
    } else {
        flags &= static_cast<uint8_t>(~ANIM_LOOPING);
    }
    Param const* fixed = wholeSprite(params, "bounds");
    if (holds(fixed, 16)) {
        flags |= ANIM_FIXED_BOUNDS;
        bounds = boxOf(fixed);
    } else {
        flags &= static_cast<uint8_t>(~ANIM_FIXED_BOUNDS);
    }
    // data is not null here, since params came from it.
    unsigned const frameCount = data->getFrameCount();
    appendFrameBoxes(params, "attackbox", frameCount, attack.boxes, attack.ids);
    appendFrameBoxes(params, "vulnerablebox", frameCount, vulnerable.boxes, vulnerable.ids);
    appendFrameBoxes(params, "attackselectbox", frameCount, attackSel.boxes, attackSel.ids);
    return Taken::WITH_PARAMS;
}

void AnimatedSprite::settleLoad(Object const& owner) {
    if (!resource) {
        return;
    }
    uint32_t const ownerFlags = owner.getFlags();
    // Each condition pairs an owner flag with a bit of the global GameObject::ms_flags. The loader
    // is touched only when its state disagrees with drop.
    bool const drop = ((ownerFlags & Object::FLAG_VISIBLE) == 0 && (GameObject::ms_flags & 0x04) != 0) ||
                      ((ownerFlags & Object::FLAG_ACTIVE) == 0 && (GameObject::ms_flags & 0x02) != 0);
    if (drop && loaded) {
        resource.getLoader()->unload();
        loaded = false;
    } else if (!drop && !loaded) {
        resource.getLoader()->load();
        loaded = true;
    }
}

// ---- animation

void AnimatedSprite::play(bool loop, bool reverse) {
    if (!resource) {
        return;
    }
    ResourceLoader* loader = resource.getLoader();
    // A resource not held loaded is loaded just long enough to read its frame count, leaving
    // loaded as it was.
    bool const borrowed = !loaded;
    if (borrowed) {
        loader->load();
    }
    SpriteResourceData const* data = dynamic_cast<SpriteResourceData const*>(loader->getData());
    unsigned const frameCount = data != nullptr ? data->getFrameCount() : 0;
    if (frameCount > 1) {
        // Playing is set, and looped and paused are cleared, in one step.
        flags = static_cast<uint8_t>((flags | ANIM_PLAYING) & ~(ANIM_LOOPED | ANIM_PAUSED));
        if (reverse) {
            flags |= ANIM_REVERSE;
            frame = static_cast<uint16_t>(frameCount - 1);
        } else {
            flags &= static_cast<uint8_t>(~ANIM_REVERSE);
            frame = 0;
        }
        // Without loop the looping flag keeps its value: the parameter "looping" or an earlier call.
        if (loop) {
            flags |= ANIM_LOOPING;
        }
        countdown = wrap32(int64_t(frameTime(data, frame)) * 4096);
    } else {
        // With one frame or none there is nothing to play: the playing flag stays as it was and
        // looped is set at once.
        frame = 0;
        flags |= ANIM_LOOPED;
    }
    if (borrowed) {
        loader->unload();
    }
}

void AnimatedSprite::stop() {
    flags &= static_cast<uint8_t>(~(ANIM_PLAYING | ANIM_REVERSE | ANIM_LOOPED | ANIM_PAUSED));
}

// Moves one frame and returns false when a non-looping animation ends and is stopped. Reverse from
// frame 0, looping, 5 frames: frame becomes 5, then 4, with looped set. Forward from frame 4 of 5,
// not looping: frame stays 4 and playback stops.
bool AnimatedSprite::step(unsigned frameCount) {
    if ((flags & ANIM_REVERSE) != 0) {
        if (frame == 0) {
            if (!isLooping()) {
                stop();
                return false;
            }
            frame = static_cast<uint16_t>(frameCount);
            flags |= ANIM_LOOPED;
        }
        // A frame beyond the resource (set before it changed) steps back from its end.
        frame = static_cast<uint16_t>((frame < frameCount ? frame : frameCount) - 1);
        return true;
    }
    unsigned const next = frame + 1u;
    if (next >= frameCount) {
        if (!isLooping()) {
            frame = static_cast<uint16_t>(frameCount - 1);
            stop();
            return false;
        }
        frame = 0;
        flags |= ANIM_LOOPED;
        return true;
    }
    frame = static_cast<uint16_t>(next);
    return true;
}

// ---- geometry

void AnimatedSprite::frameBox(basic_sBox<int>& box) const {
    // box is left as given when bounds are fixed or no data is loaded.
    SpriteResourceData const* data = loadedData();
    if ((flags & ANIM_FIXED_BOUNDS) == 0 && data != nullptr) {
        box = data->getFrameBox(frame);
    }
}

bool AnimatedSprite::isMirroredX() const { return (sprite->m_flags & NewSprite::FLAG_MIRROR_X) != 0; }

bool AnimatedSprite::isMirroredY() const { return (sprite->m_flags & NewSprite::FLAG_MIRROR_Y) != 0; }

// Each axis is taken relative to the pivot, then negated and swapped when mirrored so lo stays
// below hi. It is then scaled with 12 fraction bits and moved by at. Example: x 2..10, pivot 4,
// mirrored, scale 4096: -2..6 becomes -6..2, then at.x is added.
basic_sBox<int> AnimatedSprite::place(basic_sBox<int> const& box, basic_sVector<int> const& at) const {
    basic_sVector<int> const& pivot = sprite->m_center;
    basic_sVector<int> const& scale = sprite->m_scale;
    auto axis = [](int lo, int hi, int origin, bool flip, int factor, int offset, int& outLo, int& outHi) {
        int64_t a = int64_t(lo) - origin;
        int64_t b = int64_t(hi) - origin;
        if (flip) {
            // Mirrored about the pivot.
            int64_t const mirroredLo = -b;
            b = -a;
            a = mirroredLo;
        }
        outLo = wrap32(int64_t(X<int, 12u>::mulRound(wrap32(a), factor)) + offset);
        outHi = wrap32(int64_t(X<int, 12u>::mulRound(wrap32(b), factor)) + offset);
    };
    basic_sBox<int> out;
    axis(box.minX, box.maxX, pivot.x, isMirroredX(), scale.x, at.x, out.minX, out.maxX);
    axis(box.minY, box.maxY, pivot.y, isMirroredY(), scale.y, at.y, out.minY, out.maxY);
    out.minZ = 0;
    out.maxZ = 0;
    return out;
}

}  // namespace dslib
