// The base of every scene element: a parent, children in priority order, a position relative to
// the parent, a box, colour, opacity, a flag word, two camera indices and the effect lists. The
// frame loop walks the trees to update (updateTree), draw (renderTree) and route touches
// (touchTree, drag); objects read their common settings from JSON (assignFromJsonData).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/effects/TemplateEffectObject.h"
#include "dslib/json/JsonValue.h"

namespace dslib {

struct InputEvent;

class Object : public TemplateEffectObject<Object> {
public:
    enum : uint32_t {
        FLAG_ACTIVE = 0x1,
        FLAG_VISIBLE = 0x2,
        FLAG_REMOVE = 0x4,
        FLAG_OWNED = 0x8,
        FLAG_TOUCHABLE = 0x10,
        FLAG_DRAGGABLE = 0x20,
        FLAG_DROP_TARGET = 0x40,
        FLAG_TOUCHING = 0x80,
        FLAG_WAS_TOUCHING = 0x100,
        FLAG_DRAGGING = 0x200,
        FLAG_WAS_DRAGGING = 0x400,
        FLAG_RELATIVE = 0x800,
        FLAG_ENABLED = 0x1000,
        FLAG_NOT_QUEUED = 0x4000,
        FLAG_STALE = 0x8000,
        FLAG_OFFSET = 0x10000,
        FLAG_TOUCH_MASK = 0x790, // touchable's companions: touching, dragging, now and before
        DEFAULT_FLAGS = 0x9803,
    };

    using ChildList = std::list<Object*>;

    Object();
    virtual ~Object();
    Object(Object const&) = delete;
    Object& operator=(Object const&) = delete;

    virtual bool instanceOf(unsigned id) const;
    virtual bool assignFromJsonData(Json::JsonValue const* value);
    virtual void setPriority(int priority);
    virtual void updateTree();
    virtual void update();
    virtual void setActive(bool active);
    virtual void setEnabled(bool enabled);
    virtual void add(Object* child);
    virtual void remove(Object* child);
    virtual void setParent(Object* parent);
    virtual void setRenderType(unsigned renderType);
    virtual void renderTree(unsigned renderType, std::vector<Object*>& list);
    virtual void render();
    virtual bool isChildVisible(Object const* child) const;
    virtual void setVisible(bool visible);
    virtual void setPosition(basic_sVector<int> const& position);
    virtual basic_sBox<int> getAbsBoundingBox() const;
    virtual basic_sBox<int> const& getBoundingBox() const;
    virtual basic_sBox<int> getTouchBox() const;
    virtual void setBoundingBox(basic_sBox<int> const& box);
    virtual basic_sVector<int> const& getScale() const;
    virtual basic_sVector<int> const& getRotation() const;
    virtual void setScale(basic_sVector<int> const& scale);
    virtual void setRotation(basic_sVector<int> const& rotation);
    virtual void setColor(unsigned short color);
    virtual void setOpacity(int opacity);
    virtual bool checkTouching(InputEvent const& event, bool allowed) const;
    virtual bool touchTree(InputEvent const& event, std::vector<Object*>& hits, bool allowed);
    virtual void touch(InputEvent const& event);
    virtual bool checkDragging(InputEvent const& event, bool allowed) const;
    virtual Object* dropTree(InputEvent const& event, Object* dragged);
    virtual void drag(InputEvent const& event);
    virtual bool canDrop(InputEvent const& event, Object* dragged);
    virtual void startDragging(InputEvent const& event);
    virtual void dragging(InputEvent const& event, Object* target);
    virtual void endDragging(InputEvent const& event, Object* target);
    virtual void drop(InputEvent const& event, Object* dragged);
    virtual bool isChildTouchable(Object const* child) const;
    virtual void dump(unsigned indent) const;
    virtual void dumpTree(int depth, int maxDepth) const;
    virtual std::string toString() const;

    basic_sVector<int> const& getAbsPosition() const;
    void invalidateWorldPosition();
    Object* getRoot();
    Object const* getRoot() const;
    int getCameraIndex() const;
    void clear();
    bool isVisibleRecursive() const;
    bool isActiveRecursive() const;
    bool isEnabledRecursive() const;
    bool isTouchableRecursive() const;
    bool isDroppableRecursive() const;
    unsigned getNumPassesForJsonData(Json::JsonValue const* value, Json::JsonValue& inherited);
    std::string const& getObjectName() const;
    void activate() { setActive(true); }
    void deactivate() { setActive(false); }

    // Lets an object go: with a parent it is flagged for removal as an owned child, so the parent
    // deletes it at its next update; without one it is deleted at once. Null does nothing.
    static void letGo(Object* object);

    // Moves a child of this object to the place add() would give it now, as if it had just been
    // added, keeping its list node: nothing is allocated.
    void placeAsNewest(Object* child);

    // Step 3 of the frame's input dispatch: each object of the hits list, in order, gets touch()
    // while touching or was-touching, then becomes the dragged object and gets drag() while
    // dragging or was-dragging (so the last such object stays the dragged one). Objects destroyed
    // by a handler are skipped from then on.
    static void deliverTouches(InputEvent const& event, std::vector<Object*>& hits);

    // Field access.
    Object* getParent() const { return m_pParent; }
    ChildList const& getChildren() const { return m_children; }
    uint32_t getFlags() const { return m_flags; }
    void setFlags(uint32_t flags) { m_flags = flags; }
    bool hasFlags(uint32_t flags) const { return (m_flags & flags) == flags; }
    void raiseFlags(uint32_t flags) { m_flags |= flags; }
    void lowerFlags(uint32_t flags) { m_flags &= ~flags; }
    basic_sVector<int> const& getPosition() const { return m_position; }
    basic_sVector<int> const& getOffset() const { return m_offset; }
    void setOffset(basic_sVector<int> const& offset) {
        m_offset = offset;
        invalidateWorldPosition();
    }
    unsigned short getColor() const { return m_color; }
    int getOpacity() const { return m_opacity; }
    int getPriority() const { return m_priority; }
    unsigned getRenderType() const { return m_renderType; }
    unsigned getDragDistance() const { return m_dragDistance; }
    void setDragDistance(unsigned pixels) { m_dragDistance = static_cast<uint8_t>(pixels); }
    unsigned getDragHold() const { return m_dragHold; }
    void setDragHold(unsigned events) { m_dragHold = static_cast<uint8_t>(events); }
    int getFirstCameraIndex() const { return m_cameraIndex; }
    int getSwappedCameraIndex() const { return m_swappedCameraIndex; }
    void setCameraIndices(int first, int swapped) {
        m_cameraIndex = static_cast<int8_t>(first);
        m_swappedCameraIndex = static_cast<int8_t>(swapped);
    }

protected:
    // Where add() puts a child of that priority.
    ChildList::iterator placeFor(int priority);

    // (box - pivot) x scale + at, corner by corner, each 20.12 product rounded half up; the box is
    // not reordered when a negative scale swaps its corners.
    static basic_sBox<int> placeBox(basic_sBox<int> const& box, basic_Vector<int> const& pivot,
                                    basic_Vector<int> const& scale, basic_Vector<int> const& at);

    Object* m_pParent = nullptr;
    ChildList m_children;
    // Mutable: a sprite's const box query stores the frame box it computed.
    mutable basic_sBox<int> m_boundingBox;
    basic_sVector<int> m_position;
    basic_sVector<int> m_offset;
    mutable basic_sVector<int> m_absPosition;
    mutable uint32_t m_flags = DEFAULT_FLAGS;
    uint16_t m_color = 0x7FFF;
    int16_t m_opacity = 4096;
    int16_t m_priority = 0;
    uint8_t m_renderType = 0;
    uint8_t m_dragDistance = 4;
    uint8_t m_dragHold = 20;
    int8_t m_cameraIndex = -1;
    int8_t m_swappedCameraIndex = -1;

public:
    // A walk in progress over a list of objects that callbacks may change: the destructor of every
    // object nulls its entries in all walks and marks the walks it owns (see Object.cpp).
    struct Walk {
        Object* owner;
        Object** items;
        size_t count;
        bool ownerGone;
        Walk* outer;
    };
    static Walk* ms_pWalks;

    // The passes of a JSON description, in the order they apply: its inheritable part first when
    // it has one, then the description itself; none for null.
    //   for (Json::JsonValue const* pass : JsonPasses(*this, value)) { ... }
    class JsonPasses {
    public:
        JsonPasses(Object& object, Json::JsonValue const* value);
        JsonPasses(JsonPasses const&) = delete;
        JsonPasses& operator=(JsonPasses const&) = delete;
        Json::JsonValue const* const* begin() const { return m_passes; }
        Json::JsonValue const* const* end() const { return m_passes + m_count; }
        unsigned size() const { return m_count; }

    private:
        Json::JsonValue m_inherited;
        Json::JsonValue const* m_passes[2] = {nullptr, nullptr};
        unsigned m_count = 0;
    };

    // Watches one object across a call that may destroy it (a listener, a handler); watches nest
    // with the walks, so each lives in one stack frame.
    class Watch {
    public:
        explicit Watch(Object const* object);
        ~Watch();
        Watch(Watch const&) = delete;
        Watch& operator=(Watch const&) = delete;
        bool gone() const { return m_walk.ownerGone; }

    private:
        Walk m_walk;
    };

    // Watches the objects of a list across calls that may destroy them (a grid cell's copy, a
    // collision pair): the entry of each destroyed object becomes null. Nests like the walks.
    class WatchList {
    public:
        WatchList(Object** items, size_t count) : m_walk{nullptr, items, count, false, ms_pWalks} {
            ms_pWalks = &m_walk;
        }
        ~WatchList() { ms_pWalks = m_walk.outer; }
        WatchList(WatchList const&) = delete;
        WatchList& operator=(WatchList const&) = delete;

    private:
        Walk m_walk;
    };

private:
    static void forgetInWalks(Object* dying);
};

// A separate engine class with nothing to draw; nothing creates one.
class Viewport {
public:
    void render() {}
};

} // namespace dslib
