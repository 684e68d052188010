// The animated sprite of a world object: the billboard it draws with, the sprite resource it shows and
// whether it holds a load of it, the current frame and the time left on it, the animation flags, and
// the per-frame attack, vulnerable and attack-select boxes of the resource's parameters. The world
// objects that show sprites keep one each and step its frames in their own way.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"

namespace dslib {

class BillboardNewSprite;
class Object;
class SpriteResourceData;

class AnimatedSprite {
public:
    // Animation flags.
    enum : uint8_t {
        ANIM_PLAYING = 0x01,
        ANIM_REVERSE = 0x02,
        ANIM_LOOPING = 0x04,
        ANIM_LOOPED = 0x08,  // wrapped at least once since started, or a single frame
        ANIM_PAUSED = 0x10,
        ANIM_FIXED_BOUNDS = 0x20,  // the box comes from the parameter "bounds", not from the frame
    };

    using BoxLists = std::vector<std::vector<basic_sBox<int>>>;
    using BoxIdLists = std::vector<std::vector<int16_t>>;

    // The boxes of one kind, a list per frame, and their ids in parallel lists; in 20.12 relative to
    // the frame, unscaled and unmirrored.
    struct FrameBoxes {
        BoxLists boxes;
        BoxIdLists ids;

        // The first box of the frame, null when it has none.
        basic_sBox<int> const* first(unsigned frame) const;
        unsigned count(unsigned frame) const;
        // The id of box i of the frame, -1 when the frame or i is out of range.
        int id(unsigned frame, unsigned i) const;
        void clear() {
            boxes.clear();
            ids.clear();
        }
    };

    // What taking a resource did.
    enum class Taken {
        SAME,         // it was shown already: nothing changed
        NONE,         // an empty handle: nothing is shown
        PLAIN,        // shown; it has no parameters
        WITH_PARAMS,  // shown, and its common parameters read
    };

    AnimatedSprite();
    ~AnimatedSprite();
    AnimatedSprite(AnimatedSprite const&) = delete;
    AnimatedSprite& operator=(AnimatedSprite const&) = delete;

    // Shows the resource from frame 0: drops the load held on the one shown before, holds one on the
    // new one, resets the frame, the time left, the flags and the boxes, and reads the parameters
    // "center" (the pivot), "looping", "bounds" (stored in bounds) and the three kinds of boxes. The
    // owner then reads parameters of its own and settles the load.
    Taken take(ResourceRef<ResourceData, 0> const& shown, Object const& owner, basic_sBox<int>& bounds);
    // Holds or drops the load on the resource as the owner's visibility and activity and
    // GameObject::ms_flags ask; nothing without a resource.
    void settleLoad(Object const& owner);

    // Starts the animation: fewer than two frames show frame 0 and count as looped; otherwise it plays
    // from the first frame (the last when reversed), looping when asked or when it was set to loop.
    // The billboard keeps its picture until the first step. A resource not held is loaded for the call.
    void play(bool loop, bool reverse);
    // Keeps the looping flag.
    void stop();
    bool isPlaying() const { return (flags & (ANIM_PLAYING | ANIM_PAUSED)) == ANIM_PLAYING; }
    bool isLooping() const { return (flags & ANIM_LOOPING) != 0; }
    bool isLooped() const { return (flags & ANIM_LOOPED) != 0; }
    bool isReversed() const { return (flags & ANIM_REVERSE) != 0; }
    // Moves the frame one step in the animation's direction, wrapping when it loops; false when a run
    // that does not loop has ended (the animation is stopped then).
    bool step(unsigned frameCount);

    // The sprite data while its load is held; null otherwise.
    SpriteResourceData* loadedData() const;
    // The display time of frame i of the data in ticks, 0 for a frame that does not exist.
    static unsigned frameTime(SpriteResourceData const* data, unsigned i);

    // Stores the current frame's box in box, unless the box is fixed or nothing is loaded.
    void frameBox(basic_sBox<int>& box) const;
    // The box taken relative to the pivot, mirrored about it as the billboard is, scaled and moved to
    // at; z 0 at both corners.
    basic_sBox<int> place(basic_sBox<int> const& box, basic_sVector<int> const& at) const;
    bool isMirroredX() const;
    bool isMirroredY() const;

    BillboardNewSprite* const sprite;
    ResourceRef<ResourceData, 0> resource;
    int countdown = 0;  // time left on the frame, 20.12 ticks
    uint16_t frame = 0;
    uint8_t flags = 0;
    bool loaded = false;
    FrameBoxes attack;
    FrameBoxes vulnerable;
    FrameBoxes attackSel;
};

}  // namespace dslib
