/*
 * Base node of the scene tree: it holds a priority-ordered child list, a position with a cached
 * absolute position and state flags, and runs the per-frame update, render queueing, touch and
 * drag dispatch. updateTree updates children back to front on a snapshot, renderTree queues
 * visible children into render lists, and touchTree sets touching and dragging flags and collects
 * hits that deliverTouches then passes to touch and drag. Any of these callbacks may destroy
 * objects, so each walk is registered on the ms_pWalks chain, and the destructor nulls the walk's
 * entries or marks its owner gone. Children flagged FLAG_OWNED are deleted when removed or
 * cleared, and letGo defers that through FLAG_REMOVE.
 */
#include "dslib/scene/Object.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ScreenAccess.h"
#include "dslib/core/Utils.h"
#include "dslib/input/InputEvent.h"
#include "dslib/json/JsonValue.h"
#include "dslib/scene/RootObject.h"
#include "sdk/os.h"

namespace dslib {

// Walks: the update walk's snapshot of the children, the hits list of an input dispatch, an
// object's own drag step, watches. The destructor of every object nulls its entries in all walks in
// progress and marks the walks it owns, so a walk skips what was destroyed and stops when its owner
// was.
Object::Walk* Object::ms_pWalks = nullptr;

// A watch only marks its object: it has no items, so it learns only whether the object was
// destroyed. It must be destroyed before any walk or watch made after it, since its destructor
// pops by restoring the chain head.
Object::Watch::Watch(Object const* object)
    : m_walk{const_cast<Object*>(object), nullptr, 0, false, ms_pWalks} {
    ms_pWalks = &m_walk;
}

Object::Watch::~Watch() { ms_pWalks = m_walk.outer; }

// The inherited block comes first and the value itself second, so the object's own keys win: 2
// passes give [inherited, value], 1 gives [value], 0 gives none.
Object::JsonPasses::JsonPasses(Object& object, Json::JsonValue const* value) {
    unsigned const passes = object.getNumPassesForJsonData(value, m_inherited);
    if (passes == 2) {
        m_passes[m_count++] = &m_inherited;
    }
    if (passes != 0) {
        m_passes[m_count++] = value;
    }
}

namespace {

// Walks nest strictly (each lives in one stack frame), so the chain is popped on every way out.
class WalkScope {
public:
    // The walk's outer must already be the current head; the scope pushes the walk and restores
    // that head on every exit.
    WalkScope(Object::Walk*& head, Object::Walk& walk) : m_head(head), m_outer(walk.outer) { m_head = &walk; }
    ~WalkScope() { m_head = m_outer; }

private:
    Object::Walk*& m_head;
    Object::Walk* m_outer;
};

basic_sVector<int> makeVector(int x, int y, int z) {
    basic_sVector<int> v;
    v.set(x, y, z);
    return v;
}

// 4096 is 1.0 in 20.12 fixed point, the default scale.
basic_sVector<int> const s_vectorOnes = makeVector(4096, 4096, 4096);
basic_sVector<int> const s_vectorZero = makeVector(0, 0, 0);

// Sums and differences go through uint32_t, so they wrap instead of overflowing a signed int.
int wrapAdd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int wrapSub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

// A 20.12 product: it is made in 64 bits, 2048 is added to round halves up, then it is shifted
// back. 3.0 (12288) times 0.5 (2048) gives 6144, which is 1.5.
int mulRound(int value, int scale) {
    return static_cast<int>(static_cast<uint32_t>((static_cast<int64_t>(value) * scale + 2048) >> 12));
}

// The box is in 20.12 and the touch in whole pixels, so box edges are floored to pixels and both
// ends count: a box from 10.0 to 20.5 takes x from 10 to 20. The box must also reach z 0.
bool pointInBox(basic_sBox<int> const& box, InputEvent const& event) {
    int const x = event.touchX;
    int const y = event.touchY;
    return (box.minX >> 12) <= x && x <= (box.maxX >> 12) && (box.minY >> 12) <= y && y <= (box.maxY >> 12) &&
           (box.minZ >> 12) <= 0 && box.maxZ >= 0;
}

int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const KEY_INHERITABLE = key("inheritable");
int const KEY_POSITION_RELATIVE = key("positionRelative");
int const KEY_ORIGIN = key("origin");
int const KEY_POSITION = key("position");
int const KEY_OPACITY = key("opacity");
int const KEY_PRIORITY = key("priority");
int const KEY_VISIBLE = key("visible");
int const KEY_TOUCHABLE = key("touchable");

// The 0..31 JSON scale to 20.12: v·4096 rounded in single precision, capped at 31·4096, then
// (value << 32) / (31·4096) >> 20, which is ⌊m·4096/31⌋ for 0 ≤ v. (value << 32) / (31·4096) is
// the same truncated quotient as (value << 20) / 31, and that fits 64 bits: |value| ≤ 2^43.
int jsonOpacity(int v) {
    // Examples: 31 gives 4096, 15 gives ⌊61440/31⌋ = 1981, and 40 is capped and gives 4096.
    float scaled = std::round(static_cast<float>(v) * 4096.0f);
    scaled = std::min(scaled, 31.0f * 4096.0f);
    int64_t const quotient = static_cast<int64_t>(scaled) * (int64_t{1} << 20) / 31;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(quotient >> 20)));
}

} // namespace

Object::Object() = default;

// FLAG_OWNED is cleared first so the parent's remove does not delete this object again; walks are
// told before it leaves its parent, and its owned children go with it.
Object::~Object() {
    m_flags &= ~FLAG_OWNED;
    if (RootObject::ms_pDraggedObject == this) {
        RootObject::ms_pDraggedObject = nullptr;
    }
    forgetInWalks(this);
    if (m_pParent != nullptr) {
        m_pParent->remove(this);
    }
    clear();
    // The effect lists would end their effects after this body; an effect's deinit may still set
    // this object's position (a shake goes back to rest), so they end here, while it is whole.
    clearEffects(nullptr);
}

// Runs through every walk in progress, marking the walks this object owns and nulling every entry
// that points at it.
void Object::forgetInWalks(Object* dying) {
    for (Walk* walk = ms_pWalks; walk != nullptr; walk = walk->outer) {
        if (walk->owner == dying) {
            walk->ownerGone = true;
        }
        for (size_t i = 0; i < walk->count; ++i) {
            if (walk->items[i] == dying) {
                walk->items[i] = nullptr;
            }
        }
    }
}

// 0 is the id of Object itself; subclasses add their own.
bool Object::instanceOf(unsigned id) const { return id == 0; }

// Keys are read per pass in a fixed order: positionRelative comes before origin, so an origin in
// the same pass already sees it.
bool Object::assignFromJsonData(Json::JsonValue const* value) {
    if (value == nullptr) {
        return false;
    }
    JsonPasses const passes(*this, value);
    for (Json::JsonValue const* pass : passes) {
        Json::JsonValue const& v = *pass;

        Json::JsonValue const& relative = v.findObject(KEY_POSITION_RELATIVE);
        if (!relative.isMissing()) {
            if (relative.asBool()) {
                m_flags |= FLAG_RELATIVE;
            } else {
                m_flags &= ~FLAG_RELATIVE;
            }
        }

        Json::JsonValue const& origin = v.findObject(KEY_ORIGIN);
        Json::JsonValue const& position = v.findObject(KEY_POSITION);
        if (!origin.isMissing() || !position.isMissing()) {
            int originX = 0;
            int originY = 0;
            // A relative object ignores origin; any corner name not listed below gives 0, 0.
            if (!origin.isMissing() && (m_flags & FLAG_RELATIVE) == 0) {
                int width = 0;
                int height = 0;
                // On a 256 by 192 screen, "center" with position [10, −5] puts the object at 138,
                // 91.
                screen_access::originScreenSize(width, height);
                std::string const corner = origin.asString();
                if (corner == "topRight") {
                    originX = width - 1;
                } else if (corner == "center") {
                    originX = width / 2;
                    originY = height / 2;
                } else if (corner == "bottomLeft") {
                    originY = height - 1;
                } else if (corner == "bottomRight") {
                    originX = width - 1;
                    originY = height - 1;
                }
            }
            int const x = position[0u].asInt();
            int const y = position[1u].asInt();
            // Pixels become 20.12 by a shift through uint32_t; z is set to 0.
            setPosition(makeVector(static_cast<int>(static_cast<uint32_t>(wrapAdd(x, originX)) << 12),
                                           static_cast<int>(static_cast<uint32_t>(wrapAdd(y, originY)) << 12), 0));
        }

        Json::JsonValue const& opacity = v.findObject(KEY_OPACITY);
        if (!opacity.isMissing()) {
            setOpacity(jsonOpacity(opacity.asInt()));
        }
        Json::JsonValue const& priority = v.findObject(KEY_PRIORITY);
        if (!priority.isMissing()) {
            setPriority(priority.asInt());
        }
        Json::JsonValue const& visible = v.findObject(KEY_VISIBLE);
        if (!visible.isMissing()) {
            setVisible(visible.asBool());
        }
        Json::JsonValue const& touchable = v.findObject(KEY_TOUCHABLE);
        if (!touchable.isMissing()) {
            if (touchable.asBool()) {
                m_flags |= FLAG_TOUCHABLE;
            } else {
                // False clears every bit of FLAG_TOUCH_MASK, while true sets only FLAG_TOUCHABLE.
                m_flags &= ~FLAG_TOUCH_MASK;
            }
        }
    }
    return true;
}

// The priority is cut to 16 bits; with a parent, the object moves to the place add gives it, the
// newest among its equals.
void Object::setPriority(int priority) {
    m_priority = static_cast<int16_t>(priority);
    Object* const parent = m_pParent;
    if (parent == nullptr) {
        return;
    }
    // Re-inserted at the new place; the owned flag is lifted so that remove does not delete it.
    uint32_t const owned = m_flags & FLAG_OWNED;
    m_flags &= ~FLAG_OWNED;
    parent->remove(this);
    parent->add(this);
    m_flags |= owned;
}

// Each child is updated, then its effects run, then its subtree is updated, in that order;
// inactive children skip all three.
void Object::updateTree() {
    if (m_children.empty()) {
        return;
    }
    // The walk runs on a snapshot, so children added meanwhile are first visited next frame. It
    // stays on the stack unless the list is unusually long.
    constexpr size_t kStackChildren = 64;
    Object* stackItems[kStackChildren];
    std::vector<Object*> heapItems;
    size_t const count = m_children.size();
    Object** items = stackItems;
    if (count > kStackChildren) {
        heapItems.assign(m_children.begin(), m_children.end());
        items = heapItems.data();
    } else {
        std::copy(m_children.begin(), m_children.end(), stackItems);
    }
    Walk walk{this, items, count, false, ms_pWalks};
    WalkScope scope(ms_pWalks, walk);

    // Back to front. After every call into a child the walk checks that this object still exists
    // and that the child was not destroyed meanwhile (a finish listener may do either).
    for (size_t i = count; i-- > 0;) {
        Object* const child = items[i];
        if (child == nullptr) {
            continue;
        }
        if ((child->m_flags & FLAG_ACTIVE) != 0) {
            child->update();
            if (walk.ownerGone) {
                return;
            }
            if (items[i] == nullptr) {
                continue;
            }
            child->runEffects();
            if (walk.ownerGone) {
                return;
            }
            if (items[i] == nullptr) {
                continue;
            }
            child->updateTree();
            if (walk.ownerGone) {
                return;
            }
            if (items[i] == nullptr) {
                continue;
            }
        }
        // Removal is checked for every child, active or not; remove deletes an owned child, and
        // its destructor nulls its entry through forgetInWalks.
        if ((child->m_flags & FLAG_REMOVE) != 0) {
            remove(child);
            if (walk.ownerGone) {
                return;
            }
        }
    }
}

void Object::update() {}

void Object::setActive(bool active) {
    if (active) {
        m_flags |= FLAG_ACTIVE;
    } else {
        m_flags &= ~FLAG_ACTIVE;
    }
}

void Object::setEnabled(bool enabled) {
    if (enabled) {
        m_flags |= FLAG_ENABLED;
    } else {
        m_flags &= ~FLAG_ENABLED;
    }
}

// Null, this object and any child that already has a parent are refused; the child is then placed
// by priority and its cached position marked stale.
void Object::add(Object* child) {
    if (child == nullptr || child == this || child->m_pParent != nullptr) {
        return;
    }
    m_children.insert(placeFor(child->m_priority), child);
    child->setParent(this);
    child->invalidateWorldPosition();
}

void Object::placeAsNewest(Object* child) {
    if (child == nullptr || child->m_pParent != this) {
        return;
    }
    auto const node = std::find(m_children.begin(), m_children.end(), child);
    // The child itself is stepped over as one of its equals, so the place is the one add() finds.
    m_children.splice(placeFor(child->m_priority), m_children, node);
    child->invalidateWorldPosition();
}

// With children at −3, 5, 3, 1, a new 3 goes between 5 and the old 3, and a new −3 goes between
// the old −3 and 5.
Object::ChildList::iterator Object::placeFor(int p) {
    ChildList::iterator at;
    if (p >= 0) {
        // From the back, step over every child not greater than p, priorities compared as unsigned
        // (so negative ones count as greater): descending order, the newest first among equals.
        at = m_children.end();
        while (at != m_children.begin()) {
            auto const previous = std::prev(at);
            if (static_cast<uint32_t>(static_cast<int32_t>((*previous)->m_priority)) > static_cast<uint32_t>(p)) {
                break;
            }
            at = previous;
        }
    } else {
        // Negative priorities stand at the front in ascending order, the newest last among equals.
        at = std::find_if(m_children.begin(), m_children.end(), [p](Object* c) { return c->m_priority > p; });
    }
    return at;
}

// Only a child of this object is taken; an owned child is deleted, so the caller must not use it
// afterwards.
void Object::remove(Object* child) {
    if (child == nullptr || child->m_pParent != this) {
        return;
    }
    m_children.remove(child);
    child->setParent(nullptr);
    if ((child->m_flags & FLAG_OWNED) != 0) {
        delete child;
    }
}

void Object::setParent(Object* parent) { m_pParent = parent; }

void Object::setRenderType(unsigned renderType) { m_renderType = static_cast<uint8_t>(renderType); }

// Depth first: each child's descendants are queued before the child itself, into the camera list
// the child's index selects or else the current one. An invisible child, or one of another render
// type, leaves out its whole subtree.
void Object::renderTree(unsigned renderType, std::vector<Object*>& list) {
    bool const initial = screen_access::initialArrangement();
    for (Object* child : m_children) {
        if (!isChildVisible(child) || child->m_renderType != renderType) {
            continue;
        }
        int const camera = initial ? child->m_cameraIndex : child->m_swappedCameraIndex;
        std::vector<Object*>* target = &list;
        if (camera >= 0) {
            if (std::vector<Object*>* cameraList = screen_access::cameraRenderList(camera)) {
                target = cameraList;
            }
        }
        child->renderTree(renderType, *target);
        // Object::render sets FLAG_NOT_QUEUED, so an object whose render is Object's is left out
        // of the queues after its first render.
        if ((child->m_flags & FLAG_NOT_QUEUED) == 0) {
            target->push_back(child);
        }
    }
}

void Object::render() { m_flags |= FLAG_NOT_QUEUED; }

// Only the child's own flag counts, not its ancestors'.
bool Object::isChildVisible(Object const* child) const { return (child->m_flags & FLAG_VISIBLE) != 0; }

void Object::setVisible(bool visible) {
    if (visible) {
        m_flags |= FLAG_VISIBLE;
    } else {
        m_flags &= ~FLAG_VISIBLE;
    }
}

// Marks this object and its descendants for recomputing their absolute positions.
void Object::setPosition(basic_sVector<int> const& position) {
    m_position.set(position.x, position.y, position.z);
    invalidateWorldPosition();
}

// Each coordinate becomes (value − pivot) · scale, rounded, plus the offset: minX 0 with pivot
// 8.0, scale 2.0 and offset 100.0 gives 84.0.
basic_sBox<int> Object::placeBox(basic_sBox<int> const& box, basic_Vector<int> const& pivot,
                                 basic_Vector<int> const& scale, basic_Vector<int> const& at) {
    auto place = [](int value, int origin, int factor, int offset) {
        return wrapAdd(mulRound(wrapSub(value, origin), factor), offset);
    };
    basic_sBox<int> result;
    result.minX = place(box.minX, pivot.x, scale.x, at.x);
    result.minY = place(box.minY, pivot.y, scale.y, at.y);
    result.minZ = place(box.minZ, pivot.z, scale.z, at.z);
    result.maxX = place(box.maxX, pivot.x, scale.x, at.x);
    result.maxY = place(box.maxY, pivot.y, scale.y, at.y);
    result.maxZ = place(box.maxZ, pivot.z, scale.z, at.z);
    return result;
}

// Object's box is placed with a zero pivot.
basic_sBox<int> Object::getAbsBoundingBox() const {
    return placeBox(getBoundingBox(), VECTOR_ZERO, getScale(), getAbsPosition());
}

basic_sBox<int> const& Object::getBoundingBox() const { return m_boundingBox; }

basic_sBox<int> Object::getTouchBox() const { return getAbsBoundingBox(); }

void Object::setBoundingBox(basic_sBox<int> const& box) { m_boundingBox = box; }

basic_sVector<int> const& Object::getScale() const { return s_vectorOnes; }

basic_sVector<int> const& Object::getRotation() const { return s_vectorZero; }

void Object::setScale(basic_sVector<int> const&) {}

void Object::setRotation(basic_sVector<int> const&) {}

void Object::setColor(unsigned short color) { m_color = color; }

void Object::setOpacity(int opacity) { m_opacity = static_cast<int16_t>(opacity); }

// lastTouching means the touch goes on from the previous event, so only an object already touching
// keeps it; a new touch takes the objects under the point.
bool Object::checkTouching(InputEvent const& event, bool allowed) const {
    if (!allowed || !event.touching) {
        return false;
    }
    // A touch stays with the object it began on, wherever the stylus goes.
    if (event.lastTouching) {
        return (m_flags & FLAG_TOUCHING) != 0;
    }
    return pointInBox(getTouchBox(), event) || (m_flags & FLAG_TOUCHING) != 0;
}

// Children are asked first, front of the list first, so hits lists descendants before their
// ancestors. The previous touching and dragging states become the WAS flags before the current
// ones are worked out, and an object joins hits while any of the four is set, so the event that
// ends a touch still reaches it.
bool Object::touchTree(InputEvent const& event, std::vector<Object*>& hits, bool allowed) {
    bool childTookPart = false;
    for (Object* child : m_children) {
        bool const childAllowed = allowed && isChildTouchable(child);
        if (child->touchTree(event, hits, childAllowed)) {
            // The first child taking part shadows its later siblings and this object.
            childTookPart = true;
            allowed = false;
        }
    }
    uint32_t flags = m_flags & ~(FLAG_WAS_TOUCHING | FLAG_WAS_DRAGGING);
    if ((flags & FLAG_TOUCHING) != 0) {
        flags |= FLAG_WAS_TOUCHING;
    }
    if ((flags & FLAG_DRAGGING) != 0) {
        flags |= FLAG_WAS_DRAGGING;
    }
    m_flags = flags;
    if (checkTouching(event, allowed)) {
        m_flags |= FLAG_TOUCHING;
    } else {
        m_flags &= ~FLAG_TOUCHING;
    }
    if (checkDragging(event, allowed)) {
        m_flags |= FLAG_DRAGGING;
    } else {
        m_flags &= ~FLAG_DRAGGING;
    }
    if ((m_flags & (FLAG_TOUCHING | FLAG_WAS_TOUCHING | FLAG_DRAGGING | FLAG_WAS_DRAGGING)) != 0) {
        hits.push_back(this);
        return true;
    }
    return childTookPart;
}

void Object::touch(InputEvent const&) {}

// It runs after checkTouching in touchTree, so FLAG_TOUCHING already holds the current state. A
// drag, once begun, lasts as long as the touch.
bool Object::checkDragging(InputEvent const& event, bool allowed) const {
    if (!allowed || (m_flags & FLAG_DRAGGABLE) == 0 || !event.touching) {
        return false;
    }
    if ((m_flags & FLAG_WAS_DRAGGING) != 0) {
        return true;
    }
    if ((m_flags & (FLAG_TOUCHING | FLAG_WAS_TOUCHING)) == 0) {
        return false;
    }
    // A drag begins when the point has moved more than m_dragDistance pixels on either axis since
    // the last event, or the touch has been held more than m_dragHold frames.
    int const dx = std::abs(static_cast<int>(event.touchX) - static_cast<int>(event.lastTouchX));
    int const dy = std::abs(static_cast<int>(event.touchY) - static_cast<int>(event.lastTouchY));
    return dx > m_dragDistance || dy > m_dragDistance || event.heldFrames > m_dragHold;
}

// Depth first, children before their parent, and the first match wins; the dragged object itself
// is passed over, but its children are still searched.
Object* Object::dropTree(InputEvent const& event, Object* dragged) {
    for (Object* child : m_children) {
        if (Object* found = child->dropTree(event, dragged)) {
            return found;
        }
    }
    if (this != dragged && (m_flags & FLAG_DROP_TARGET) != 0 && pointInBox(getTouchBox(), event)) {
        return this;
    }
    return nullptr;
}

// startDragging runs once, while FLAG_WAS_DRAGGING is still clear, and dragging and canDrop run on
// every event; drop, for a target that accepted, and endDragging follow only on the release event.
void Object::drag(InputEvent const& event) {
    // The merged event of a release carries no touch point (0, 0), so the target under the finger
    // is looked for at the last touch point; otherwise a drop could never land where it is released.
    Object* target = nullptr;
    if (!event.touching && event.lastTouching) {
        InputEvent atRelease = event;
        atRelease.touchX = event.lastTouchX;
        atRelease.touchY = event.lastTouchY;
        target = getRoot()->dropTree(atRelease, this);
    } else {
        target = getRoot()->dropTree(event, this);
    }
    // The hooks may destroy this object or the drop target; both are watched.

    Walk watch{this, &target, 1, false, ms_pWalks};
    WalkScope scope(ms_pWalks, watch);
    if ((m_flags & FLAG_WAS_DRAGGING) == 0) {
        startDragging(event);
        if (watch.ownerGone) {
            return;
        }
        m_flags |= FLAG_WAS_DRAGGING;
    }
    dragging(event, target);
    if (watch.ownerGone) {
        return;
    }
    bool const droppable = target != nullptr && target->canDrop(event, this);
    if (watch.ownerGone) {
        return;
    }
    if (event.touching || !event.lastTouching) {
        return;
    }
    if (droppable && target != nullptr) {
        target->drop(event, this);
        if (watch.ownerGone) {
            return;
        }
    }
    endDragging(event, target);
    if (watch.ownerGone) {
        return;
    }
    // After the release the object is neither touching nor dragging, with FLAG_WAS_TOUCHING
    // raised.
    m_flags &= ~(FLAG_TOUCHING | FLAG_DRAGGING);
    m_flags |= FLAG_WAS_TOUCHING;
}

bool Object::canDrop(InputEvent const&, Object*) { return false; }

void Object::startDragging(InputEvent const&) {}

void Object::dragging(InputEvent const&, Object*) {}

void Object::endDragging(InputEvent const&, Object*) {}

void Object::drop(InputEvent const&, Object*) {}

// Both are the child's own flags; its ancestors are not checked.
bool Object::isChildTouchable(Object const* child) const {
    return (child->m_flags & FLAG_TOUCHABLE) != 0 && isChildVisible(child);
}

// Two spaces of padding per level of depth.
void Object::dump(unsigned indent) const {
    std::string const pad(static_cast<size_t>(indent) * 2, ' ');
    OSi_Printf("%s %s\n", pad.c_str(), toString().c_str());
}

// A maxDepth of 0 or less means no limit; with 1, starting from depth 0, the root and its children
// are printed.
void Object::dumpTree(int depth, int maxDepth) const {
    if (maxDepth > 0 && depth > maxDepth) {
        return;
    }
    dump(static_cast<unsigned>(depth));
    for (Object const* child : m_children) {
        child->dumpTree(depth + 1, maxDepth);
    }
}

std::string Object::toString() const {
    std::ostringstream address;
    address << static_cast<void const*>(this);
    return "<Object: " + getObjectName() + " [ptr=" + address.str() + "]" + " [pos=" + m_position.toString() + "]>";
}

// The cached value is used until FLAG_STALE is set. It is then the position, plus m_offset when
// FLAG_OFFSET is set, plus the parent's absolute position for a relative object; objects that are
// not relative ignore their parent.
basic_sVector<int> const& Object::getAbsPosition() const {
    if ((m_flags & FLAG_STALE) == 0) {
        return m_absPosition;
    }
    basic_sVector<int> at = m_position;
    if ((m_flags & FLAG_OFFSET) != 0) {
        at.set(wrapAdd(at.x, m_offset.x), wrapAdd(at.y, m_offset.y), wrapAdd(at.z, m_offset.z));
    }
    if ((m_flags & FLAG_RELATIVE) != 0 && m_pParent != nullptr) {
        basic_sVector<int> const& parent = m_pParent->getAbsPosition();
        at.set(wrapAdd(at.x, parent.x), wrapAdd(at.y, parent.y), wrapAdd(at.z, parent.z));
    }
    m_absPosition = at;
    m_flags &= ~FLAG_STALE;
    return m_absPosition;
}

// An object already stale is taken to have stale descendants, so the walk down stops there.
void Object::invalidateWorldPosition() {
    if ((m_flags & FLAG_STALE) != 0) {
        return;
    }
    m_flags |= FLAG_STALE;
    for (Object* child : m_children) {
        child->invalidateWorldPosition();
    }
}

Object* Object::getRoot() {
    Object* root = this;
    while (root->m_pParent != nullptr) {
        root = root->m_pParent;
    }
    return root;
}

Object const* Object::getRoot() const { return const_cast<Object*>(this)->getRoot(); }

// The same choice of camera index as renderTree makes.
int Object::getCameraIndex() const {
    return screen_access::initialArrangement() ? m_cameraIndex : m_swappedCameraIndex;
}

// Each child is unlinked and left without a parent before it is deleted, so its destructor's
// remove finds no parent and leaves this list alone.
void Object::clear() {
    while (!m_children.empty()) {
        Object* const child = m_children.front();
        m_children.pop_front();
        child->setParent(nullptr);
        if ((child->m_flags & FLAG_OWNED) != 0) {
            delete child;
        }
    }
}

namespace {

// The object itself counts: the flag must be set on it and on every ancestor up to the root.
template <uint32_t Flag>
bool allAncestors(Object const* object) {
    for (; object != nullptr; object = object->getParent()) {
        if ((object->getFlags() & Flag) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

bool Object::isVisibleRecursive() const { return allAncestors<FLAG_VISIBLE>(this); }
bool Object::isActiveRecursive() const { return allAncestors<FLAG_ACTIVE>(this); }
bool Object::isEnabledRecursive() const { return allAncestors<FLAG_ENABLED>(this); }
bool Object::isTouchableRecursive() const { return allAncestors<FLAG_TOUCHABLE>(this); }
bool Object::isDroppableRecursive() const { return allAncestors<FLAG_DROP_TARGET>(this); }

// Copies the "inheritable" block into inherited; gives 0 passes for null, 2 when the block is
// present and 1 otherwise.
unsigned Object::getNumPassesForJsonData(Json::JsonValue const* value, Json::JsonValue& inherited) {
    if (value == nullptr) {
        return 0;
    }
    inherited = value->findObject(KEY_INHERITABLE);
    return inherited.isMissing() ? 1 : 2;
}

std::string const& Object::getObjectName() const {
    static std::string const noName;
    return noName;
}

// A parented object is marked for removal and ownership, so its parent's next updateTree removes
// and deletes it; an object without a parent is deleted at once.
void Object::letGo(Object* object) {
    if (object == nullptr) {
        return;
    }
    if (object->m_pParent != nullptr) {
        object->m_flags |= FLAG_REMOVE | FLAG_OWNED;
    } else {
        delete object;
    }
}

// The walk has no owner, so only its items are watched. touch goes to objects touching now or just
// before, then drag goes to dragging ones, in the order touchTree listed them.
void Object::deliverTouches(InputEvent const& event, std::vector<Object*>& hits) {
    Walk walk{nullptr, hits.data(), hits.size(), false, ms_pWalks};
    WalkScope scope(ms_pWalks, walk);
    for (size_t i = 0; i < walk.count; ++i) {
        Object* const object = walk.items[i];
        if (object == nullptr) {
            continue;
        }
        if ((object->m_flags & (FLAG_TOUCHING | FLAG_WAS_TOUCHING)) != 0) {
            object->touch(event);
            if (walk.items[i] == nullptr) {
                continue;
            }
        }
        if ((object->m_flags & (FLAG_DRAGGING | FLAG_WAS_DRAGGING)) != 0) {
            // The dragged object is published before drag runs; Object's destructor clears it if
            // the object is destroyed.
            RootObject::ms_pDraggedObject = object;
            object->drag(event);
        }
    }
}

} // namespace dslib
