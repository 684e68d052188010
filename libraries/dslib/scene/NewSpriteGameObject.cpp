/*
 * Builds a game object that draws an animated sprite and switches it between named states, each of
 * them a sprite resource. States live in m_states under a name and a numeric id. autoStates fills
 * them from every resource whose name starts with a base prefix, keyed by the rest of that name.
 * switchState picks an exact name or the longest registered prefix, loads its resource into m_anim
 * through setResource, restarts the animation and broadcasts a SpriteGameObjectEvent; a miss shows
 * the Tools/broken resource instead. Each update advances the animation by m_animSpeed in 20.12
 * time units, and the box, flip, scale and bounding-box getters read m_anim at its current frame.
 */
#include "dslib/scene/NewSpriteGameObject.h"

#include <algorithm>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/resource/ResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/BroadcastMember.h"
#include "dslib/scene/ClassId.h"

namespace dslib {

namespace {

using Handle = ResourceRef<ResourceData, 0>;

// The resource of that name, or an empty handle when nothing provides it.
Handle lookUp(std::string const& name) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? manager->getNonSafe(name) : Handle();
}

// Keeps the low 32 bits of a 64-bit result, so values out of range wrap as 32-bit arithmetic
// would.
int wrap32(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The 20.12 product with 2048 added before the shift.
int mulRound(int a, int b) { return wrap32((int64_t(a) * b + 2048) >> 12); }

unsigned frameTime(SpriteResourceData const* data, unsigned i) { return AnimatedSprite::frameTime(data, i); }

// Calls addState(name without the prefix, name) for each resource name the factories visit.
struct AddStateFunctor {
    NewSpriteGameObject* object;
    std::string prefix;
    void operator()(std::string const& name) const {
        // The min keeps substr from throwing on a name shorter than the prefix; for base "hero"
        // and name "hero_run" the state key is "_run".
        object->addState(name.substr(std::min(prefix.size(), name.size())), name);
    }
};

}  // namespace

NewSpriteGameObject::NewSpriteGameObject(std::string const& base, AutoStates)
    : NewSpriteGameObject(base, AUTO_STATES, std::string("idle")) {}

NewSpriteGameObject::NewSpriteGameObject(std::string const& base, AutoStates, std::string const& state)
    : m_states(base, kFirstStateId) {
    autoStates(base);
    // The switch allows a prefix match, and the animation then starts once, forward and not
    // looping.
    switchState(state, true);
    playAnim(false, false);
}

NewSpriteGameObject::NewSpriteGameObject(ResourceRef<ResourceData, 0> const& resource)
    : m_states(std::string(), kFirstStateId) {
    initNSGO(resource, 0);
    playAnim(false, false);
}

NewSpriteGameObject::NewSpriteGameObject(std::string const& name, unsigned number, bool init)
    : m_states(name, kFirstStateId) {
    if (name.empty()) {
        // An empty name shows the broken resource instead of loading anything.
        showBroken();
    } else if (init) {
        initNSGO(Handle(), number);
    }
    playAnim(false, false);
}

NewSpriteGameObject::~NewSpriteGameObject() = default;

// Answers the sprite object's id too, though it is no NewSpriteObject: code that asks for sprites
// finds both kinds.
bool NewSpriteGameObject::instanceOf(unsigned id) const {
    return id == CLASS_SPRITE_OBJECT || GameObject::instanceOf(id);
}

// ---- states

bool NewSpriteGameObject::autoStates(std::string const& prefix) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    if (prefix.empty() || manager == nullptr) {
        return false;
    }
    bool any = false;
    // Every factory is asked, so the states can come from several of them; any is true as soon as
    // one factory visited at least one name.
    for (ResourceFactory* factory : manager->getFactories()) {
        if (factory->visitNamesMatchingPrefix(prefix, AddStateFunctor{this, prefix}) > 0) {
            any = true;
        }
    }
    return any;
}

bool NewSpriteGameObject::changeBaseResource(std::string const& base, std::string const& state) {
    if (base.empty()) {
        return false;
    }
    // The old states go after the switch, so a resource both bases share is not reloaded.
    StateMap old = m_states.detach();
    m_states.setBase(base);
    bool const found = autoStates(base);
    // When nothing matched the new base, no switch is tried and the sprite keeps its current
    // resource, though the old states are still released.
    bool const switched = found && switchState(state, true);
    SpriteStateTable::release(old);
    return switched;
}

bool NewSpriteGameObject::hasState(std::string const& name, bool prefix) const {
    std::string const wanted = sanitizeStateName(name);
    for (auto const& entry : m_states.entries()) {
        // A state whose resource handle is empty counts as absent.
        if (!entry.second.resource) {
            continue;
        }
        // With prefix set, a registered key matches when it begins the asked name, so the key
        // "run" matches "run_fast".
        if (entry.first == wanted || (prefix && wanted.compare(0, entry.first.size(), entry.first) == 0)) {
            return true;
        }
    }
    return false;
}

bool NewSpriteGameObject::switchState(std::string const& name, bool prefix) {
    std::string const wanted = sanitizeStateName(name);
    StateMap const& states = m_states.entries();
    auto const exact = states.find(wanted);
    if (exact != states.end() && exact->second.resource) {
        switchTo(exact->second);
        return true;
    }
    if (prefix) {
        // Backwards from where the name would stand: the longest registered prefix comes first.
        for (auto it = states.lower_bound(wanted); it != states.begin();) {
            --it;
            if (it->second.resource && wanted.compare(0, it->first.size(), it->first) == 0) {
                switchTo(it->second);
                return true;
            }
        }
    }
    // A miss is reported and shows the broken resource; the state id is not changed.
    m_states.reportMissing(wanted);
    showBroken();
    return false;
}

bool NewSpriteGameObject::switchState(unsigned id) {
    // The names first: a switch may change the states.
    std::vector<std::string> names;
    for (auto const& entry : m_states.entries()) {
        // Several names may share an id; each is tried in map order, as an exact name only.
        if (entry.second.id == id) {
            names.push_back(entry.first);
        }
    }
    for (std::string const& name : names) {
        if (switchState(name, false)) {
            return true;
        }
    }
    m_states.reportMissing(id);
    showBroken();
    return false;
}

void NewSpriteGameObject::switchTo(ResourceInfo const& state) {
    // Copies: the state may be replaced by what the switch calls.
    Handle const resource = state.resource;
    uint32_t const id = state.id;
    uint32_t const previous = m_currentStateId;
    // The id is set before the resource change and the broadcast, so receivers see the new id
    // together with the previous one.
    m_currentStateId = id;
    setAnimation(resource);
    playAnim(false, false);
    // The watch tells whether a broadcast receiver destroyed this object, so the flag is raised
    // only on a survivor.
    Watch self(this);
    BroadcastMember<SpriteGameObjectEvent>::broadcast(SpriteGameObjectEvent{this, id, previous});
    if (!self.gone()) {
        raiseGameObjectFlags(FLAG_REFRESH_PARTITION);
    }
}

std::string NewSpriteGameObject::getStateName() const {
    if (!m_anim.resource) {
        return std::string();
    }
    for (auto const& entry : m_states.entries()) {
        // Matched by handle, so when two names share a resource the first in map order is
        // returned; a resource set outside the states gives an empty name.
        if (entry.second.resource == m_anim.resource) {
            return entry.first;
        }
    }
    return std::string();
}

void NewSpriteGameObject::showBroken() { setResource(lookUp("Tools/broken")); }

// ---- resource

void NewSpriteGameObject::initNSGO(ResourceRef<ResourceData, 0> const& resource, unsigned) {
    if (resource) {
        setResource(resource);
    }
}

void NewSpriteGameObject::setResource(ResourceRef<ResourceData, 0> const& resource) {
    AnimatedSprite::Taken const taken = m_anim.take(resource, *this, m_boundingBox);
    // An unchanged resource returns early and leaves the load status alone.
    if (taken == AnimatedSprite::Taken::SAME) {
        return;
    }
    if (taken == AnimatedSprite::Taken::WITH_PARAMS) {
        // Only a resource taken with parameters goes to loadCustomParams, whose body in this class
        // is empty.
        loadCustomParams(m_anim.resource);
    }
    updateLoadStatus();
}

void NewSpriteGameObject::loadCustomParams(ResourceRef<ResourceData, 0> const&) {}

void NewSpriteGameObject::setActive(bool active) {
    GameObject::setActive(active);
    // Activity and visibility both feed updateLoadStatus, so it is rerun after either changes.
    updateLoadStatus();
}

void NewSpriteGameObject::setVisible(bool visible) {
    GameObject::setVisible(visible);
    updateLoadStatus();
}

void NewSpriteGameObject::setAnimation(std::string const& name) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    // Without a resource manager an empty handle is set.
    setResource(manager != nullptr ? manager->get(name) : Handle());
}

void NewSpriteGameObject::setAnimation(ResourceRef<ResourceData, 0> const& resource) { setResource(resource); }

void NewSpriteGameObject::setAnimation(unsigned) {}

void NewSpriteGameObject::setAnimation(unsigned char*) {}

// ---- animation

void NewSpriteGameObject::playAnim(bool loop, bool reverse) { m_anim.play(loop, reverse); }

// Pausing only sets the flag; the frame and countdown stay as they are, so resuming carries on
// from there.
void NewSpriteGameObject::pauseAnim() { m_anim.flags |= ANIM_PAUSED; }

void NewSpriteGameObject::resumeAnim() { m_anim.flags &= static_cast<uint8_t>(~ANIM_PAUSED); }

void NewSpriteGameObject::stopAnim() { m_anim.stop(); }

bool NewSpriteGameObject::isAnimPlaying() const { return m_anim.isPlaying(); }

bool NewSpriteGameObject::isAnimLooping() const { return m_anim.isLooping(); }

bool NewSpriteGameObject::isAnimLooped() const { return m_anim.isLooped(); }

bool NewSpriteGameObject::isAnimReversed() const { return m_anim.isReversed(); }

unsigned NewSpriteGameObject::getFrame() const { return m_anim.frame; }

unsigned NewSpriteGameObject::getFrameCount() const {
    SpriteResourceData const* data = m_anim.loadedData();
    return data != nullptr ? data->getFrameCount() : 0;
}

void NewSpriteGameObject::update() {
    // The collision callbacks of the world update may destroy this object.
    {
        Watch self(this);
        GameObject::update();
        if (self.gone()) {
            return;
        }
    }
    // Nothing advances without loaded data or while the animation is not playing.
    SpriteResourceData const* data = m_anim.loadedData();
    if (data == nullptr || !isAnimPlaying()) {
        return;
    }
    // The countdown is in 20.12 updates, and each update takes m_animSpeed off it; at speed 4096 a
    // frame of time 3 lasts 3 updates.
    m_anim.countdown = wrap32(int64_t(m_anim.countdown) - m_animSpeed);
    if (m_anim.countdown > 0) {
        return;
    }
    // When step reports no new frame, this update ends without a new countdown.
    if (!m_anim.step(data->getFrameCount())) {
        return;
    }
    // The remainder is dropped, and a frame counts at most 255 updates here.
    m_anim.countdown = static_cast<int>(std::min(frameTime(data, m_anim.frame), 255u) * 4096u);
    m_anim.sprite->setFrame(m_anim.frame);
}

void NewSpriteGameObject::incrementAnimationByTime(int time) {
    SpriteResourceData const* data = m_anim.loadedData();
    unsigned const frameCount = data != nullptr ? data->getFrameCount() : 0;
    if (frameCount == 0) {
        return;
    }
    // The elapsed time is scaled by the animation speed, rounded.
    m_anim.countdown = wrap32(int64_t(m_anim.countdown) - mulRound(time, m_animSpeed));
    // Frames without time would let a looping animation spin for ever: one pass over them ends
    // the call.
    unsigned timeless = 0;
    // Unlike update, this can step several frames in one call, and it carries the remainder by
    // adding each frame's time to the countdown.
    while (m_anim.countdown <= 0) {
        if (!m_anim.step(frameCount)) {
            return;
        }
        unsigned const duration = frameTime(data, m_anim.frame);
        m_anim.countdown = wrap32(int64_t(m_anim.countdown) + int64_t(duration) * 4096);
        m_anim.sprite->setFrame(m_anim.frame);
        // Counts consecutive frames without time; four timeless frames in a row on a four-frame
        // loop end the call.
        timeless = duration == 0 ? timeless + 1 : 0;
        if (timeless >= frameCount) {
            return;
        }
    }
}

void NewSpriteGameObject::setFrame(unsigned frame, int frames) {
    SpriteResourceData const* data = m_anim.loadedData();
    if (data == nullptr) {
        return;
    }
    unsigned const shown = std::min(frameTime(data, m_anim.frame), 255u);
    // The countdown is taken from the frame shown before the change. With a shown time of 10,
    // frames 3 gives 12288, while frames -1 or 20 gives the full 40960.
    m_anim.countdown = frames >= 0 && unsigned(frames) <= shown ? frames * 4096 : int(shown * 4096u);
    unsigned const frameCount = data->getFrameCount();
    if (frameCount == 0) {
        m_anim.frame = 0;
        return;
    }
    // The frame is clamped to the last one, so frame 9 of 5 frames shows frame 4.
    m_anim.frame = static_cast<uint16_t>(std::min(frame, frameCount - 1));
    m_anim.sprite->setFrame(m_anim.frame);
}

int NewSpriteGameObject::getFrameByTime() const {
    SpriteResourceData const* data = m_anim.loadedData();
    if (data == nullptr) {
        return 0;
    }
    int64_t total = 0;
    // The times of all frames up to the current one, less what is left of it, give the time
    // elapsed. For example, times 2 and 3 with the current frame 1 and countdown 4096 give 5 x
    // 4096 - 4096 = 16384.
    for (unsigned i = 0; i <= m_anim.frame; ++i) {
        total += frameTime(data, i);
    }
    return wrap32(total * 4096 - m_anim.countdown);
}

int NewSpriteGameObject::getFrameByTimeCount() const {
    SpriteResourceData const* data = m_anim.loadedData();
    if (data == nullptr) {
        return 0;
    }
    int64_t total = 0;
    for (unsigned i = 0; i < data->getFrameCount(); ++i) {
        total += frameTime(data, i);
    }
    // The whole animation's length, in the same 20.12 units as getFrameByTime.
    return wrap32(total * 4096);
}

// ---- appearance and geometry

void NewSpriteGameObject::setFlipX(bool flip) { m_anim.sprite->setFlag(NewSprite::FLAG_MIRROR_X, flip); }

bool NewSpriteGameObject::getFlipX() const { return m_anim.isMirroredX(); }

void NewSpriteGameObject::setFlipY(bool flip) { m_anim.sprite->setFlag(NewSprite::FLAG_MIRROR_Y, flip); }

bool NewSpriteGameObject::getFlipY() const { return m_anim.isMirroredY(); }

void NewSpriteGameObject::setScale(basic_sVector<int> const& scale) { m_anim.sprite->applyScale(scale); }

void NewSpriteGameObject::setUniformScale(int scale) {
    m_anim.sprite->applyScale(basic_sVector<int>(scale, scale, scale));
}

void NewSpriteGameObject::setRotation(basic_sVector<int> const& rotation) { m_anim.sprite->applyRotation(rotation); }

basic_sVector<int> const& NewSpriteGameObject::getScale() const { return m_anim.sprite->m_scale; }

basic_sVector<int> const& NewSpriteGameObject::getRotation() const { return m_anim.sprite->m_rotation; }

basic_sVector<int> const& NewSpriteGameObject::getCenter() const { return m_anim.sprite->m_center; }

void NewSpriteGameObject::setColor(unsigned short color) {
    m_anim.sprite->m_color = color;
    // The color goes both to the sprite that draws and to the object's own state.
    Object::setColor(color);
}

void NewSpriteGameObject::setOpacity(int opacity) {
    m_anim.sprite->m_opacity = static_cast<int16_t>(opacity);
    Object::setOpacity(opacity);
}

basic_sBox<int> const& NewSpriteGameObject::getBoundingBox() const {
    // The current frame's box is rewritten into m_boundingBox on each call, so the returned
    // reference follows the frame.
    m_anim.frameBox(m_boundingBox);
    return m_boundingBox;
}

basic_sBox<int> NewSpriteGameObject::getAbsBoundingBox() const {
    return m_anim.place(getBoundingBox(), getAbsPosition());
}

void NewSpriteGameObject::render() {
    // The sprite is drawn only once its resource has loaded; the base render runs either way.
    if (m_anim.loaded) {
        m_anim.sprite->render(getAbsPosition(), Camera3D::ms_renderDepth);
    }
    GameObject::render();
}

// ---- boxes

basic_sBox<int> NewSpriteGameObject::placedBox(AnimatedSprite::FrameBoxes const& boxes) const {
    // Only the frame's first box is placed, with the sprite's center and scale at the absolute
    // position; a frame without boxes gives an empty box.
    basic_sBox<int> const* box = boxes.first(m_anim.frame);
    return box != nullptr ? placeBox(*box, m_anim.sprite->m_center, m_anim.sprite->m_scale, getAbsPosition())
                          : basic_sBox<int>();
}

// The raw per-frame array of attack boxes, unplaced; getAttackBox gives the first of them placed
// in the world.
basic_sBox<int> const* NewSpriteGameObject::getAttackBoxes() const { return m_anim.attack.first(m_anim.frame); }
unsigned NewSpriteGameObject::getAttackBoxCount() const { return m_anim.attack.count(m_anim.frame); }
int NewSpriteGameObject::getAttackBoxID(unsigned i) const { return m_anim.attack.id(m_anim.frame, i); }
basic_sBox<int> NewSpriteGameObject::getAttackBox() const { return placedBox(m_anim.attack); }

basic_sBox<int> const* NewSpriteGameObject::getVulnerableBoxes() const {
    return m_anim.vulnerable.first(m_anim.frame);
}
unsigned NewSpriteGameObject::getVulnerableBoxCount() const { return m_anim.vulnerable.count(m_anim.frame); }
int NewSpriteGameObject::getVulnerableBoxID(unsigned i) const { return m_anim.vulnerable.id(m_anim.frame, i); }
basic_sBox<int> NewSpriteGameObject::getVulnerableBox() const { return placedBox(m_anim.vulnerable); }

basic_sBox<int> const* NewSpriteGameObject::getAttackSelBoxes() const { return m_anim.attackSel.first(m_anim.frame); }
unsigned NewSpriteGameObject::getAttackSelBoxCount() const { return m_anim.attackSel.count(m_anim.frame); }
int NewSpriteGameObject::getAttackSelBoxID(unsigned i) const { return m_anim.attackSel.id(m_anim.frame, i); }
basic_sBox<int> NewSpriteGameObject::getAttackSelBox() const { return placedBox(m_anim.attackSel); }

}  // namespace dslib
