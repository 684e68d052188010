#include "dslib/scene/NewSpriteGameObject.h"

#include <algorithm>
#include <cctype>

#include "SpriteParams.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/resource/ResourceFactory.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/BroadcastMember.h"
#include "dslib/scene/ClassId.h"

namespace dslib {

using namespace sprite_params;

namespace {

using Handle = ResourceRef<ResourceData, 0>;

// The resource of that name, or an empty handle when nothing provides it.
Handle lookUp(std::string const& name) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? manager->getNonSafe(name) : Handle();
}

int wrap32(int64_t value) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The 20.12 product with 2048 added before the shift.
int mulRound(int a, int b) { return wrap32((int64_t(a) * b + 2048) >> 12); }

// Calls addState(name without the prefix, name) for each resource name the factories visit.
struct AddStateFunctor {
    NewSpriteGameObject* object;
    std::string prefix;
    void operator()(std::string const& name) const {
        object->addState(name.substr(std::min(prefix.size(), name.size())), name);
    }
};

}  // namespace

NewSpriteGameObject::NewSpriteGameObject(std::string const& base, AutoStates)
    : NewSpriteGameObject(base, AUTO_STATES, std::string("idle")) {}

NewSpriteGameObject::NewSpriteGameObject(std::string const& base, AutoStates, std::string const& state)
    : m_pSprite(new BillboardNewSprite()), m_baseName(base) {
    autoStates(base);
    switchState(state, true);
    playAnim(false, false);
}

NewSpriteGameObject::NewSpriteGameObject(ResourceRef<ResourceData, 0> const& resource)
    : m_pSprite(new BillboardNewSprite()) {
    initNSGO(resource, 0);
    playAnim(false, false);
}

NewSpriteGameObject::NewSpriteGameObject(std::string const& name, unsigned number, bool init)
    : m_pSprite(new BillboardNewSprite()), m_baseName(name) {
    if (name.empty()) {
        showBroken();
    } else if (init) {
        initNSGO(Handle(), number);
    }
    playAnim(false, false);
}

NewSpriteGameObject::~NewSpriteGameObject() {
    m_pSprite->setResource(ResourceRef<SpriteResourceData, 0>());
    if (m_loaded) {
        m_resource.getLoader()->unload();
        m_loaded = false;
    }
    for (auto& entry : m_states) {
        releaseState(entry.second);
    }
    delete m_pSprite;
    m_pSprite = nullptr;
}

// Answers the sprite object's id too, though it is no NewSpriteObject: code that asks for sprites
// finds both kinds.
bool NewSpriteGameObject::instanceOf(unsigned id) const {
    return id == CLASS_SPRITE_OBJECT || GameObject::instanceOf(id);
}

SpriteResourceData* NewSpriteGameObject::loadedData() const {
    return m_loaded ? dynamic_cast<SpriteResourceData*>(m_resource.getData()) : nullptr;
}

unsigned NewSpriteGameObject::frameTime(SpriteResourceData const* data, unsigned i) {
    SpriteResourceData::Frame const* frame = data != nullptr ? data->frame(i) : nullptr;
    return frame != nullptr ? frame->time : 0;
}

// ---- states

std::string NewSpriteGameObject::sanitizeStateName(std::string const& name) {
    std::string out;
    bool started = false;
    for (char c : name) {
        unsigned char const u = static_cast<unsigned char>(c);
        if (!started && std::isalnum(u) == 0) {
            continue;
        }
        started = true;
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

void NewSpriteGameObject::releaseState(ResourceInfo& state) {
    // A cached state holds a load of its own; dropping the state without it would keep the resource
    // loaded for good.
    if (state.cached && state.resource) {
        state.resource.getLoader()->unload();
    }
    state.cached = false;
    state.resource.reset();
}

bool NewSpriteGameObject::addState(std::string const& state, std::string const& resource, unsigned id) {
    std::string const name = sanitizeStateName(state);
    Handle const found = lookUp(resource);
    for (auto it = m_states.begin(); it != m_states.end(); ++it) {
        if (it->second.id == id) {
            releaseState(it->second);
            m_states.erase(it);
            break;
        }
    }
    ResourceInfo& info = m_states[name];
    info.id = id;
    releaseState(info);
    info.resource = found;
    return static_cast<bool>(found);
}

bool NewSpriteGameObject::addState(std::string const& state, std::string const& resource) {
    auto const it = m_states.find(sanitizeStateName(state));
    unsigned const id = it != m_states.end() ? it->second.id : m_nextStateId++;
    return addState(state, resource, id);
}

bool NewSpriteGameObject::addStateBySuffix(std::string const& state, std::string const& suffix, unsigned id) {
    return addState(state, m_baseName + suffix, id);
}

bool NewSpriteGameObject::addStateBySuffix(std::string const& state, std::string const& suffix) {
    return addState(state, m_baseName + suffix);
}

bool NewSpriteGameObject::addCachedStateBySuffix(std::string const& state, std::string const& suffix, unsigned id) {
    return addStateBySuffix(state, suffix, id) && cache(state);
}

bool NewSpriteGameObject::addCachedStateBySuffix(std::string const& state, std::string const& suffix) {
    return addStateBySuffix(state, suffix) && cache(state);
}

bool NewSpriteGameObject::cache(std::string const& state) {
    ResourceInfo& info = m_states[sanitizeStateName(state)];
    info.cached = true;
    info.resource.getLoader()->load();
    return true;
}

bool NewSpriteGameObject::autoStates(std::string const& prefix) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    if (prefix.empty() || manager == nullptr) {
        return false;
    }
    bool any = false;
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
    StateMap old;
    old.swap(m_states);
    m_baseName = base;
    bool const found = autoStates(base);
    bool const switched = found && switchState(state, true);
    for (auto& entry : old) {
        releaseState(entry.second);
    }
    return switched;
}

bool NewSpriteGameObject::hasState(std::string const& name, bool prefix) const {
    std::string const wanted = sanitizeStateName(name);
    for (auto const& entry : m_states) {
        if (!entry.second.resource) {
            continue;
        }
        if (entry.first == wanted || (prefix && wanted.compare(0, entry.first.size(), entry.first) == 0)) {
            return true;
        }
    }
    return false;
}

bool NewSpriteGameObject::switchState(std::string const& name, bool prefix) {
    std::string const wanted = sanitizeStateName(name);
    auto const exact = m_states.find(wanted);
    if (exact != m_states.end() && exact->second.resource) {
        switchTo(exact->second);
        return true;
    }
    if (prefix) {
        // Backwards from where the name would stand: the longest registered prefix comes first.
        for (auto it = m_states.lower_bound(wanted); it != m_states.begin();) {
            --it;
            if (it->second.resource && wanted.compare(0, it->first.size(), it->first) == 0) {
                switchTo(it->second);
                return true;
            }
        }
    }
    showBroken();
    return false;
}

bool NewSpriteGameObject::switchState(unsigned id) {
    // The names first: a switch may change the states.
    std::vector<std::string> names;
    for (auto const& entry : m_states) {
        if (entry.second.id == id) {
            names.push_back(entry.first);
        }
    }
    for (std::string const& name : names) {
        if (switchState(name, false)) {
            return true;
        }
    }
    showBroken();
    return false;
}

void NewSpriteGameObject::switchTo(ResourceInfo const& state) {
    // Copies: the state may be replaced by what the switch calls.
    Handle const resource = state.resource;
    uint32_t const id = state.id;
    uint32_t const previous = m_currentStateId;
    m_currentStateId = id;
    setAnimation(resource);
    playAnim(false, false);
    Watch self(this);
    BroadcastMember<SpriteGameObjectEvent>::broadcast(SpriteGameObjectEvent{this, id, previous});
    if (!self.gone()) {
        raiseGameObjectFlags(FLAG_REFRESH_PARTITION);
    }
}

std::string NewSpriteGameObject::getStateName() const {
    if (!m_resource) {
        return std::string();
    }
    for (auto const& entry : m_states) {
        if (entry.second.resource == m_resource) {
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

void NewSpriteGameObject::clearBoxTables() {
    m_attackBoxes.clear();
    m_attackBoxIds.clear();
    m_vulnerableBoxes.clear();
    m_vulnerableBoxIds.clear();
    m_attackSelBoxes.clear();
    m_attackSelBoxIds.clear();
}

void NewSpriteGameObject::setResource(ResourceRef<ResourceData, 0> const& resource) {
    if (resource == m_resource) {
        return;
    }
    if (m_loaded) {
        m_resource.getLoader()->unload();
        m_loaded = false;
    }
    m_resource = resource;
    if (!m_resource) {
        m_pSprite->setResource(ResourceRef<SpriteResourceData, 0>());
        updateLoadStatus();
        return;
    }
    m_resource.getLoader()->load();
    m_loaded = true;
    if ((m_flags & FLAG_VISIBLE) != 0 && m_opacity != 0) {
        m_pSprite->setResource(ResourceRef<SpriteResourceData, 0>(m_resource));
    } else {
        // Not seen yet: the first frame is uploaded when first drawn, not now.
        ScopedSkipAutoUpload skip;
        m_pSprite->setResource(ResourceRef<SpriteResourceData, 0>(m_resource));
    }
    SpriteResourceData const* data = loadedData();
    m_frame = 0;
    m_countdown = wrap32(int64_t(frameTime(data, 0)) * 4096);
    m_animFlags = 0;
    clearBoxTables();
    if (data != nullptr && data->params() != nullptr) {
        loadParams(data);
        loadCustomParams(m_resource);
    }
    updateLoadStatus();
}

void NewSpriteGameObject::loadParams(SpriteResourceData const* data) {
    ParamsResourceData const* params = data->params();
    Param const* center = wholeSprite(params, "center");
    if (holds(center, 8)) {
        m_pSprite->m_center.set(fx(readInt(center, 0)), fx(readInt(center, 1)), 0);
    }
    Param const* looping = wholeSprite(params, "looping");
    if (holds(looping, 1) && looping->getValue()[0] != 0) {
        m_animFlags |= ANIM_LOOPING;
    } else {
        m_animFlags &= static_cast<uint8_t>(~ANIM_LOOPING);
    }
    Param const* bounds = wholeSprite(params, "bounds");
    if (holds(bounds, 16)) {
        m_animFlags |= ANIM_FIXED_BOUNDS;
        m_boundingBox = boxOf(bounds);
    } else {
        m_animFlags &= static_cast<uint8_t>(~ANIM_FIXED_BOUNDS);
    }
    unsigned const frameCount = data->getFrameCount();
    appendFrameBoxes(params, "attackbox", frameCount, m_attackBoxes, m_attackBoxIds);
    appendFrameBoxes(params, "vulnerablebox", frameCount, m_vulnerableBoxes, m_vulnerableBoxIds);
    appendFrameBoxes(params, "attackselectbox", frameCount, m_attackSelBoxes, m_attackSelBoxIds);
}

void NewSpriteGameObject::loadCustomParams(ResourceRef<ResourceData, 0> const&) {}

void NewSpriteGameObject::updateLoadStatus() {
    if (!m_resource) {
        return;
    }
    bool const drop = ((m_flags & FLAG_VISIBLE) == 0 && (ms_flags & 0x04) != 0) ||
                      ((m_flags & FLAG_ACTIVE) == 0 && (ms_flags & 0x02) != 0);
    if (drop && m_loaded) {
        m_resource.getLoader()->unload();
        m_loaded = false;
    } else if (!drop && !m_loaded) {
        m_resource.getLoader()->load();
        m_loaded = true;
    }
}

void NewSpriteGameObject::setActive(bool active) {
    GameObject::setActive(active);
    updateLoadStatus();
}

void NewSpriteGameObject::setVisible(bool visible) {
    GameObject::setVisible(visible);
    updateLoadStatus();
}

void NewSpriteGameObject::setAnimation(std::string const& name) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    setResource(manager != nullptr ? manager->get(name) : Handle());
}

void NewSpriteGameObject::setAnimation(ResourceRef<ResourceData, 0> const& resource) { setResource(resource); }

void NewSpriteGameObject::setAnimation(unsigned) {}

void NewSpriteGameObject::setAnimation(unsigned char*) {}

// ---- animation

void NewSpriteGameObject::playAnim(bool loop, bool reverse) {
    if (!m_resource) {
        return;
    }
    ResourceLoader* loader = m_resource.getLoader();
    bool const borrowed = !m_loaded;
    if (borrowed) {
        loader->load();
    }
    SpriteResourceData const* data = dynamic_cast<SpriteResourceData const*>(loader->getData());
    unsigned const frameCount = data != nullptr ? data->getFrameCount() : 0;
    if (frameCount > 1) {
        m_animFlags = static_cast<uint8_t>((m_animFlags | ANIM_PLAYING) & ~(ANIM_LOOPED | ANIM_PAUSED));
        if (reverse) {
            m_animFlags |= ANIM_REVERSE;
            m_frame = static_cast<uint16_t>(frameCount - 1);
        } else {
            m_animFlags &= static_cast<uint8_t>(~ANIM_REVERSE);
            m_frame = 0;
        }
        // Without loop the looping flag keeps its value: the parameter "looping" or an earlier call.
        if (loop) {
            m_animFlags |= ANIM_LOOPING;
        }
        m_countdown = wrap32(int64_t(frameTime(data, m_frame)) * 4096);
    } else {
        m_frame = 0;
        m_animFlags |= ANIM_LOOPED;
    }
    if (borrowed) {
        loader->unload();
    }
}

void NewSpriteGameObject::pauseAnim() { m_animFlags |= ANIM_PAUSED; }

void NewSpriteGameObject::resumeAnim() { m_animFlags &= static_cast<uint8_t>(~ANIM_PAUSED); }

void NewSpriteGameObject::stopAnim() {
    m_animFlags &= static_cast<uint8_t>(~(ANIM_PLAYING | ANIM_REVERSE | ANIM_LOOPED | ANIM_PAUSED));
}

bool NewSpriteGameObject::isAnimPlaying() const {
    return (m_animFlags & (ANIM_PLAYING | ANIM_PAUSED)) == ANIM_PLAYING;
}

bool NewSpriteGameObject::isAnimLooping() const { return (m_animFlags & ANIM_LOOPING) != 0; }

bool NewSpriteGameObject::isAnimLooped() const { return (m_animFlags & ANIM_LOOPED) != 0; }

bool NewSpriteGameObject::isAnimReversed() const { return (m_animFlags & ANIM_REVERSE) != 0; }

unsigned NewSpriteGameObject::getFrame() const { return m_frame; }

unsigned NewSpriteGameObject::getFrameCount() const {
    SpriteResourceData const* data = loadedData();
    return data != nullptr ? data->getFrameCount() : 0;
}

bool NewSpriteGameObject::stepFrame(unsigned frameCount) {
    if ((m_animFlags & ANIM_REVERSE) != 0) {
        if (m_frame == 0) {
            if (!isAnimLooping()) {
                stopAnim();
                return false;
            }
            m_frame = static_cast<uint16_t>(frameCount);
            m_animFlags |= ANIM_LOOPED;
        }
        // A frame beyond the resource (set before it changed) steps back from its end.
        m_frame = static_cast<uint16_t>(std::min<unsigned>(m_frame, frameCount) - 1);
        return true;
    }
    unsigned const next = m_frame + 1u;
    if (next >= frameCount) {
        if (!isAnimLooping()) {
            m_frame = static_cast<uint16_t>(frameCount - 1);
            stopAnim();
            return false;
        }
        m_frame = 0;
        m_animFlags |= ANIM_LOOPED;
        return true;
    }
    m_frame = static_cast<uint16_t>(next);
    return true;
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
    SpriteResourceData const* data = loadedData();
    if (data == nullptr || !isAnimPlaying()) {
        return;
    }
    m_countdown = wrap32(int64_t(m_countdown) - m_animSpeed);
    if (m_countdown > 0) {
        return;
    }
    if (!stepFrame(data->getFrameCount())) {
        return;
    }
    // The remainder is dropped, and a frame counts at most 255 updates here.
    m_countdown = static_cast<int>(std::min(frameTime(data, m_frame), 255u) * 4096u);
    m_pSprite->setFrame(m_frame);
}

void NewSpriteGameObject::incrementAnimationByTime(int time) {
    SpriteResourceData const* data = loadedData();
    unsigned const frameCount = data != nullptr ? data->getFrameCount() : 0;
    if (frameCount == 0) {
        return;
    }
    m_countdown = wrap32(int64_t(m_countdown) - mulRound(time, m_animSpeed));
    // Frames without time would let a looping animation spin for ever: one pass over them ends
    // the call.
    unsigned timeless = 0;
    while (m_countdown <= 0) {
        if (!stepFrame(frameCount)) {
            return;
        }
        unsigned const duration = frameTime(data, m_frame);
        m_countdown = wrap32(int64_t(m_countdown) + int64_t(duration) * 4096);
        m_pSprite->setFrame(m_frame);
        timeless = duration == 0 ? timeless + 1 : 0;
        if (timeless >= frameCount) {
            return;
        }
    }
}

void NewSpriteGameObject::setFrame(unsigned frame, int frames) {
    SpriteResourceData const* data = loadedData();
    if (data == nullptr) {
        return;
    }
    unsigned const shown = std::min(frameTime(data, m_frame), 255u);
    m_countdown = frames >= 0 && unsigned(frames) <= shown ? frames * 4096 : int(shown * 4096u);
    unsigned const frameCount = data->getFrameCount();
    if (frameCount == 0) {
        m_frame = 0;
        return;
    }
    m_frame = static_cast<uint16_t>(std::min(frame, frameCount - 1));
    m_pSprite->setFrame(m_frame);
}

int NewSpriteGameObject::getFrameByTime() const {
    SpriteResourceData const* data = loadedData();
    if (data == nullptr) {
        return 0;
    }
    int64_t total = 0;
    for (unsigned i = 0; i <= m_frame; ++i) {
        total += frameTime(data, i);
    }
    return wrap32(total * 4096 - m_countdown);
}

int NewSpriteGameObject::getFrameByTimeCount() const {
    SpriteResourceData const* data = loadedData();
    if (data == nullptr) {
        return 0;
    }
    int64_t total = 0;
    for (unsigned i = 0; i < data->getFrameCount(); ++i) {
        total += frameTime(data, i);
    }
    return wrap32(total * 4096);
}

// ---- appearance and geometry

void NewSpriteGameObject::setFlipX(bool flip) { m_pSprite->setFlag(NewSprite::FLAG_MIRROR_X, flip); }

bool NewSpriteGameObject::getFlipX() const { return (m_pSprite->m_flags & NewSprite::FLAG_MIRROR_X) != 0; }

void NewSpriteGameObject::setFlipY(bool flip) { m_pSprite->setFlag(NewSprite::FLAG_MIRROR_Y, flip); }

bool NewSpriteGameObject::getFlipY() const { return (m_pSprite->m_flags & NewSprite::FLAG_MIRROR_Y) != 0; }

void NewSpriteGameObject::setScale(basic_sVector<int> const& scale) { m_pSprite->applyScale(scale); }

void NewSpriteGameObject::setUniformScale(int scale) { m_pSprite->applyScale(basic_sVector<int>(scale, scale, scale)); }

void NewSpriteGameObject::setRotation(basic_sVector<int> const& rotation) { m_pSprite->applyRotation(rotation); }

basic_sVector<int> const& NewSpriteGameObject::getScale() const { return m_pSprite->m_scale; }

basic_sVector<int> const& NewSpriteGameObject::getRotation() const { return m_pSprite->m_rotation; }

basic_sVector<int> const& NewSpriteGameObject::getCenter() const { return m_pSprite->m_center; }

void NewSpriteGameObject::setColor(unsigned short color) {
    m_pSprite->m_color = color;
    Object::setColor(color);
}

void NewSpriteGameObject::setOpacity(int opacity) {
    m_pSprite->m_opacity = static_cast<int16_t>(opacity);
    Object::setOpacity(opacity);
}

basic_sBox<int> const& NewSpriteGameObject::getBoundingBox() const {
    SpriteResourceData const* data = loadedData();
    if ((m_animFlags & ANIM_FIXED_BOUNDS) != 0 || data == nullptr) {
        return m_boundingBox;
    }
    m_boundingBox = data->getFrameBox(m_frame);
    return m_boundingBox;
}

basic_sBox<int> NewSpriteGameObject::getAbsBoundingBox() const {
    basic_sBox<int> const box = getBoundingBox();
    basic_sVector<int> const& pivot = m_pSprite->m_center;
    basic_sVector<int> const& scale = m_pSprite->m_scale;
    basic_sVector<int> const& at = getAbsPosition();
    auto axis = [](int lo, int hi, int origin, bool flip, int factor, int offset, int& outLo, int& outHi) {
        int64_t a = int64_t(lo) - origin;
        int64_t b = int64_t(hi) - origin;
        if (flip) {
            // Mirrored about the pivot.
            int64_t const mirroredLo = -b;
            b = -a;
            a = mirroredLo;
        }
        outLo = wrap32(int64_t(mulRound(wrap32(a), factor)) + offset);
        outHi = wrap32(int64_t(mulRound(wrap32(b), factor)) + offset);
    };
    basic_sBox<int> out;
    axis(box.minX, box.maxX, pivot.x, getFlipX(), scale.x, at.x, out.minX, out.maxX);
    axis(box.minY, box.maxY, pivot.y, getFlipY(), scale.y, at.y, out.minY, out.maxY);
    out.minZ = 0;
    out.maxZ = 0;
    return out;
}

void NewSpriteGameObject::render() {
    if (m_loaded) {
        m_pSprite->render(getAbsPosition(), Camera3D::ms_renderDepth);
    }
    GameObject::render();
}

// ---- boxes

namespace {

template <class Lists>
auto const* firstOf(Lists const& lists, unsigned frame) {
    return frame < lists.size() && !lists[frame].empty() ? &lists[frame].front() : nullptr;
}

template <class Lists>
unsigned countOf(Lists const& lists, unsigned frame) {
    return frame < lists.size() ? static_cast<unsigned>(lists[frame].size()) : 0;
}

int idOf(NewSpriteGameObject::BoxIdLists const& ids, unsigned frame, unsigned i) {
    return frame < ids.size() && i < ids[frame].size() ? ids[frame][i] : -1;
}

}  // namespace

basic_sBox<int> NewSpriteGameObject::placedBox(BoxLists const& boxes) const {
    basic_sBox<int> const* box = firstOf(boxes, m_frame);
    return box != nullptr ? placeBox(*box, m_pSprite->m_center, m_pSprite->m_scale, getAbsPosition())
                          : basic_sBox<int>();
}

basic_sBox<int> const* NewSpriteGameObject::getAttackBoxes() const { return firstOf(m_attackBoxes, m_frame); }
unsigned NewSpriteGameObject::getAttackBoxCount() const { return countOf(m_attackBoxes, m_frame); }
int NewSpriteGameObject::getAttackBoxID(unsigned i) const { return idOf(m_attackBoxIds, m_frame, i); }
basic_sBox<int> NewSpriteGameObject::getAttackBox() const { return placedBox(m_attackBoxes); }

basic_sBox<int> const* NewSpriteGameObject::getVulnerableBoxes() const { return firstOf(m_vulnerableBoxes, m_frame); }
unsigned NewSpriteGameObject::getVulnerableBoxCount() const { return countOf(m_vulnerableBoxes, m_frame); }
int NewSpriteGameObject::getVulnerableBoxID(unsigned i) const { return idOf(m_vulnerableBoxIds, m_frame, i); }
basic_sBox<int> NewSpriteGameObject::getVulnerableBox() const { return placedBox(m_vulnerableBoxes); }

basic_sBox<int> const* NewSpriteGameObject::getAttackSelBoxes() const { return firstOf(m_attackSelBoxes, m_frame); }
unsigned NewSpriteGameObject::getAttackSelBoxCount() const { return countOf(m_attackSelBoxes, m_frame); }
int NewSpriteGameObject::getAttackSelBoxID(unsigned i) const { return idOf(m_attackSelBoxIds, m_frame, i); }
basic_sBox<int> NewSpriteGameObject::getAttackSelBox() const { return placedBox(m_attackSelBoxes); }

}  // namespace dslib
