/*
 * Shows a sprite resource on a scene object: it loads the resource, steps its frames by time and
 * answers box queries for the frame shown. setResource unloads the old resource, loads the new
 * one, hands it to the owned sprite (created only for billboards), restarts at frame 0 and can
 * call loadParams, which reads the center, bounds and looping params and the per-frame attack,
 * vulnerable and attack-select boxes. update drives incrementAnimationByTime and then plays the
 * sound triggers that loadSFXParams built, which need ms_pSFXTableFunc to be set. Every box query
 * indexes by m_frame, so it follows whatever frame the animation or showFrame last set.
 */
#include "dslib/scene/NewSpriteObject.h"

#include "SpriteParams.h"

#include <cstring>
#include <sstream>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/json/JsonValue.h"
#include "dslib/particle/VisualEffects.h"
#include "dslib/resource/Param.h"
#include "dslib/resource/ParamsResourceData.h"
#include "dslib/resource/PltResourceData.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/RootObject.h"
#include "dslib/sound/Sound.h"

namespace dslib {

using namespace sprite_params;

// Maps a sound name to a sound id, with -1 for a name it does not know; while it is null no sound
// triggers are read at all.
NewSpriteObject::SFXTableFunc NewSpriteObject::ms_pSFXTableFunc = nullptr;

namespace {

// JSON keys are looked up by the hash of their name, computed once for each constant below.
int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const KEY_RESOURCE = key("resource");
int const KEY_LOAD_PARAMS = key("loadParams");
int const KEY_SCALE = key("scale");
int const KEY_PLAY_ANIM = key("playAnim");
int const KEY_VFX = key("vfx");

// Lets callers pass a null sprite straight through and get a null parameter set.
ParamsResourceData* paramsOf(SpriteResourceData const* sprite) {
    return sprite != nullptr ? sprite->params() : nullptr;
}

} // namespace

// Only TYPE_BILLBOARD creates a sprite here; for other types none is made, and every use of
// m_pSprite below checks it for null first.
NewSpriteObject::NewSpriteObject(ResourceRef<ResourceData, 0> const& resource, Type type, bool loadParams) {
    if (type == TYPE_BILLBOARD) {
        m_pSprite = new BillboardNewSprite();
    }
    setResource(resource, loadParams);
}

// Setting an empty resource unloads the current one and detaches it from the sprite; this has to
// come before the delete, since setResource still reaches m_pSprite.
NewSpriteObject::~NewSpriteObject() {
    setResource(ResourceRef<ResourceData, 0>(), false);
    delete m_pSprite;
    m_pSprite = nullptr;
}

// 1 is this class's id; Object answers 0, so a NewSpriteObject answers to both.
bool NewSpriteObject::instanceOf(unsigned id) const { return id == 1 || Object::instanceOf(id); }

// Null when there is no resource or its data is not sprite data.
SpriteResourceData* NewSpriteObject::getSpriteData() const {
    return dynamic_cast<SpriteResourceData*>(m_resource.getData());
}

// 0 when there is no sprite data or frame() yields no frame for i; incrementAnimationByTime treats
// a zero time as a frame without time.
uint16_t NewSpriteObject::frameTime(unsigned i) const {
    SpriteResourceData const* sprite = getSpriteData();
    SpriteResourceData::Frame const* frame = sprite != nullptr ? sprite->frame(i) : nullptr;
    return frame != nullptr ? frame->time : 0;
}

void NewSpriteObject::clearBoxLists() {
    m_attackBoxes.clear();
    m_attackBoxIds.clear();
    m_vulnerableBoxes.clear();
    m_vulnerableBoxIds.clear();
    m_attackSelBoxes.clear();
    m_attackSelBoxIds.clear();
}

// Setting the resource already held does nothing, so the animation state and box lists survive it.
void NewSpriteObject::setResource(ResourceRef<ResourceData, 0> const& resource, bool loadParams) {
    if (resource == m_resource) {
        return;
    }
    // Only the frame-time setting survives a change of resource; the center, fixed-box and
    // sound-trigger marks belonged to the old one.
    m_spriteFlags &= SPRITE_FRAME_TIME;
    clearBoxLists();
    // Each load of a loader is paired with an unload when the reference is replaced, the
    // destructor's empty reference included.
    if (ResourceLoader* old = m_resource.getLoader()) {
        old->unload();
    }
    m_resource = resource;
    ResourceLoader* loader = m_resource.getLoader();
    // With no loader the sprite is handed an empty reference, and the frame and countdown keep
    // their old values.
    if (loader == nullptr) {
        if (m_pSprite != nullptr) {
            m_pSprite->setResource(ResourceRef<SpriteResourceData, 0>());
        }
        return;
    }
    loader->load();
    if (m_pSprite != nullptr) {
        // A sprite that cannot be seen yet does not upload its first frame now; it is uploaded when
        // first drawn.
        if ((m_flags & FLAG_VISIBLE) != 0 && m_opacity != 0) {
            m_pSprite->setResource(ResourceRef<SpriteResourceData, 0>(m_resource));
        } else {
            ScopedSkipAutoUpload skip;
            m_pSprite->setResource(ResourceRef<SpriteResourceData, 0>(m_resource));
        }
    }
    // The animation restarts at frame 0 with that frame's full time; the play flags are left as
    // they were.
    m_frame = 0;
    m_countdown = frameTime(0);
    if (loadParams) {
        this->loadParams();
    }
}

// Without a resource manager the name resolves to an empty reference, which unloads whatever was
// held.
void NewSpriteObject::setResource(std::string const& name, bool loadParams) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    setResource(manager != nullptr ? manager->get(name) : ResourceRef<ResourceData, 0>(), loadParams);
}

// Rebuilds everything read from the sprite's parameter set; without one, the marks and box lists
// stay empty.
void NewSpriteObject::loadParams() {
    m_spriteFlags &= SPRITE_FRAME_TIME;
    // Emptied here as well as in setResource, so that loading the parameters twice does not list every
    // box twice.
    clearBoxLists();
    SpriteResourceData const* sprite = getSpriteData();
    ParamsResourceData const* params = paramsOf(sprite);
    if (params == nullptr) {
        return;
    }

    // The center is taken only when holds accepts 8 bytes: two ints read by index and passed
    // through fx become the sprite's m_center, with z 0.
    Param const* center = wholeSprite(params, "center");
    if (holds(center, 8)) {
        m_spriteFlags |= SPRITE_CENTER_PARAM;
        if (m_pSprite != nullptr) {
            m_pSprite->m_center.set(fx(readInt(center, 0)), fx(readInt(center, 1)), 0);
        }
    }
    Param const* bounds = wholeSprite(params, "bounds");
    // A 16-byte bounds param fixes the bounding box: getBoundingBox then returns it instead of
    // each frame's own box.
    if (holds(bounds, 16)) {
        m_spriteFlags |= SPRITE_BOX_FIXED;
        m_boundingBox = boxOf(bounds);
    }
    // Looping is on only for a present param whose first byte is non-zero; a missing param turns
    // looping off.
    Param const* looping = wholeSprite(params, "looping");
    if (holds(looping, 1) && looping->getValue()[0] != 0) {
        m_animFlags |= ANIM_LOOPING;
    } else {
        m_animFlags &= ~ANIM_LOOPING;
    }

    // sprite is non-null here, since paramsOf returned a parameter set only for a non-null sprite.
    unsigned const frameCount = sprite->getFrameCount();
    // Each of the three kinds is listed per frame, so the box queries index it by m_frame.
    appendFrameBoxes(params, "attackbox", frameCount, m_attackBoxes, m_attackBoxIds);
    appendFrameBoxes(params, "vulnerablebox", frameCount, m_vulnerableBoxes, m_vulnerableBoxIds);
    appendFrameBoxes(params, "attackselectbox", frameCount, m_attackSelBoxes, m_attackSelBoxIds);
}

// Replaces the trigger list; the trigger mark is only raised here, and setResource and loadParams
// are what lower it.
void NewSpriteObject::loadSFXParams() {
    SpriteResourceData const* sprite = getSpriteData();
    if (ms_pSFXTableFunc == nullptr || sprite == nullptr) {
        return;
    }
    m_soundTriggers.clear();
    appendSoundTriggers(sprite, m_soundTriggers);
    if (!m_soundTriggers.empty()) {
        m_spriteFlags |= SPRITE_SOUND_TRIGGERS;
    }
}

// Each "sfxtrigger" entry is text holding a sound name and two numbers, split by ';' or white
// space: "hit;3;1" on frame 2 becomes the name's id, frame 2, 3 and 1.
void NewSpriteObject::appendSoundTriggers(SpriteResourceData const* sprite, std::vector<AnimationSoundFxInfo>& out) {
    ParamsResourceData const* params = paramsOf(sprite);
    auto const* list = params != nullptr ? findList(params, "sfxtrigger") : nullptr;
    if (list == nullptr || ms_pSFXTableFunc == nullptr) {
        return;
    }
    unsigned const frameCount = sprite->getFrameCount();
    for (ParamsResourceData::ParamInfo const& info : *list) {
        // A trigger keeps its frame in a byte: one for a later frame would sound on the wrong one.
        if (info.frame < 0 || static_cast<unsigned>(info.frame) >= frameCount || info.frame > 0xFF ||
            info.param == nullptr || info.param->getValue() == nullptr) {
            continue;
        }
        char const* bytes = reinterpret_cast<char const*>(info.param->getValue());
        // strnlen keeps the text within the param's size even when the value has no terminating
        // zero.
        std::string text(bytes, strnlen(bytes, info.param->getSize()));
        for (char& c : text) {
            if (c == ';') {
                c = ' ';
            }
        }
        std::istringstream in(text);
        std::string name;
        unsigned a = 0;
        unsigned b = 0;
        // An entry lacking the name or either number is skipped rather than half read.
        if (!(in >> name >> a >> b)) {
            continue;
        }
        int const id = ms_pSFXTableFunc(name);
        if (id == -1) {
            continue;
        }
        // Both numbers keep only their low 8 bits, so 300 is stored as 44.
        out.push_back(AnimationSoundFxInfo{static_cast<uint16_t>(id), static_cast<uint8_t>(info.frame),
                                           static_cast<uint8_t>(a), static_cast<uint8_t>(b)});
    }
}

// An empty reference when there is no sprite data.
ResourceRef<PltResourceData, 0> NewSpriteObject::getPalette() const {
    SpriteResourceData const* sprite = getSpriteData();
    return sprite != nullptr ? sprite->m_palette : ResourceRef<PltResourceData, 0>();
}

// With no sprite data nothing changes; with fewer than two frames the object rests on frame 0 with
// only ANIM_LOOPED set, which update takes as not playing.
void NewSpriteObject::playAnim(bool loop, bool reverse) {
    SpriteResourceData const* sprite = getSpriteData();
    if (sprite == nullptr) {
        return;
    }
    unsigned const frameCount = sprite->getFrameCount();
    if (frameCount < 2) {
        m_frame = 0;
        m_animFlags = ANIM_LOOPED;
        return;
    }
    // All earlier animation flags are replaced, ANIM_PAUSED and ANIM_LOOPED among them.
    m_animFlags = static_cast<uint8_t>(ANIM_PLAYING | (reverse ? ANIM_REVERSE : 0) | (loop ? ANIM_LOOPING : 0));
    // Reverse play starts on the last frame, index 4 of 5 frames.
    m_frame = static_cast<uint16_t>(reverse ? frameCount - 1 : 0);
    m_countdown = frameTime(m_frame);
    // The billboard keeps its frame until the first step.
}

// Nothing checks the range and the countdown is kept; a frame past the last counts as the end on a
// forward step and gives way to the last frame on a backward one.
void NewSpriteObject::showFrame(unsigned frame) {
    m_frame = static_cast<uint16_t>(frame);
    if (m_pSprite != nullptr) {
        m_pSprite->setFrame(m_frame);
    }
}

// Loops only when the sprite's looping param is present with a non-zero first byte; otherwise it
// plays once.
void NewSpriteObject::playAnimUsingDefaults(bool reverse) {
    ParamsResourceData const* params = paramsOf(getSpriteData());
    Param const* looping = wholeSprite(params, "looping");
    playAnim(holds(looping, 1) && looping->getValue()[0] != 0, reverse);
}

// m_countdown holds what is left of the current frame's time. Steps are taken off, and while it is
// at or below 0 as a signed 16-bit value the animation moves on and adds the new frame's time, so
// any overshoot carries over. With countdown 3, steps 5 and next frame times 1 then 4: 3−5 = −2,
// −2+1 = −1, −1+4 = 3, two frames on.
void NewSpriteObject::incrementAnimationByTime(unsigned steps) {
    SpriteResourceData const* sprite = getSpriteData();
    unsigned const frameCount = sprite != nullptr ? sprite->getFrameCount() : 0;
    if (frameCount == 0) {
        return;
    }
    m_countdown = static_cast<uint16_t>(m_countdown - steps);
    if (static_cast<int16_t>(m_countdown) > 0) {
        return;
    }
    unsigned const last = frameCount - 1;
    // Steps in a row onto frames that last 0: a whole pass of them ends the update, so a looping
    // animation of such frames cannot spin for ever.
    unsigned timelessSteps = 0;
    do {
        if ((m_animFlags & ANIM_REVERSE) == 0) {
            // A frame set from outside beyond the last counts as the end.
            unsigned const next = m_frame + 1u;
            // Forward without looping, the animation stops with every flag cleared and rests on
            // the last frame.
            if (next >= frameCount) {
                if ((m_animFlags & ANIM_LOOPING) == 0) {
                    m_animFlags = 0;
                    m_frame = static_cast<uint16_t>(last);
                    return;
                }
                // ANIM_LOOPED records that a wrap has happened; it stays until playAnim or a stop
                // replaces the flags.
                m_animFlags |= ANIM_LOOPED;
                m_frame = 0;
            } else {
                m_frame = static_cast<uint16_t>(next);
            }
        } else if (m_frame == 0) {
            // Backward without looping, the animation stops on frame 0.
            if ((m_animFlags & ANIM_LOOPING) == 0) {
                m_animFlags = 0;
                return;
            }
            m_animFlags |= ANIM_LOOPED;
            m_frame = static_cast<uint16_t>(last);
        } else {
            // A frame beyond the last steps back to the last frame, not to one below it.
            m_frame = static_cast<uint16_t>(m_frame > last ? last : m_frame - 1u);
        }
        uint16_t const time = frameTime(m_frame);
        m_countdown = static_cast<uint16_t>(m_countdown + time);
        if (m_pSprite != nullptr) {
            m_pSprite->setFrame(m_frame);
        }
        // With 3 frames that all have time 0 and looping on, the third such step in a row ends the
        // update.
        timelessSteps = time == 0 ? timelessSteps + 1 : 0;
        if (timelessSteps >= frameCount) {
            // Nothing of the frame time is owed to frames without time: the next update starts afresh.
            m_countdown = 0;
            return;
        }
    } while (static_cast<int16_t>(m_countdown) <= 0);
}

// Only an animation that is playing and not paused moves, and sounds are checked only after a
// step.
void NewSpriteObject::update() {
    if ((m_animFlags & (ANIM_PLAYING | ANIM_PAUSED)) != ANIM_PLAYING) {
        return;
    }
    // With SPRITE_FRAME_TIME set, time advances by the root's frame time; otherwise by one per
    // update, so frame times then count updates.
    incrementAnimationByTime((m_spriteFlags & SPRITE_FRAME_TIME) != 0 ? RootObject::ms_frameTime : 1u);
    Sound* sound = theDSLib.m_pSound;
    // Sound triggers need both the mark that loadSFXParams raises and a sound system.
    if ((m_spriteFlags & SPRITE_SOUND_TRIGGERS) == 0 || sound == nullptr) {
        return;
    }
    // A trigger sounds on every update spent on its frame while its sound is not playing.
    for (AnimationSoundFxInfo const& trigger : m_soundTriggers) {
        // The frame compared is the one reached by this update's step.
        if (trigger.frame == m_frame && !sound->isSndPlaying(trigger.id, 0)) {
            sound->playSound(trigger.id, trigger.volume, trigger.second, 0, 0);
        }
    }
}

// This calls the non-const getBoundingBox, so unless the box was already fixed, it freezes it to
// the current frame's box. The corners use 0 and the maxima, not the minima; an unknown pivot
// changes nothing.
void NewSpriteObject::setCenter(PivotType pivot) {
    basic_sBox<int> const box = getBoundingBox();
    if (m_pSprite == nullptr) {
        return;
    }
    basic_sVector<int>& center = m_pSprite->m_center;
    switch (pivot) {
    case PIVOT_TOP_LEFT:
        center.set(0, 0, 0);
        break;
    case PIVOT_TOP_RIGHT:
        center.set(box.maxX, 0, 0);
        break;
    case PIVOT_BOTTOM_LEFT:
        center.set(0, box.maxY, 0);
        break;
    case PIVOT_BOTTOM_RIGHT:
        center.set(box.maxX, box.maxY, 0);
        break;
    case PIVOT_CENTER: {
        // The sum is made in 64 bits so it cannot overflow, and the shift rounds down: −3 and 0
        // give −2.
        auto half = [](int lo, int hi) { return static_cast<int>((static_cast<int64_t>(lo) + hi) >> 1); };
        center.set(half(box.minX, box.maxX), half(box.minY, box.maxY), half(box.minZ, box.maxZ));
        break;
    }
    default:
        break;
    }
}

// Unless the box is fixed, each call copies the current frame's box into m_boundingBox, so the
// result follows the animation.
basic_sBox<int> const& NewSpriteObject::getBoundingBox() const {
    SpriteResourceData const* sprite = getSpriteData();
    if ((m_spriteFlags & SPRITE_BOX_FIXED) != 0 || sprite == nullptr) {
        return m_boundingBox;
    }
    m_boundingBox = sprite->getFrameBox(m_frame);
    return m_boundingBox;
}

// After the first computation the box is marked fixed, so every later call, const ones too, keeps
// that frame's box while the animation moves on.
basic_sBox<int> const& NewSpriteObject::getBoundingBox() {
    bool const computes = (m_spriteFlags & SPRITE_BOX_FIXED) == 0 && getSpriteData() != nullptr;
    static_cast<NewSpriteObject const*>(this)->getBoundingBox();
    if (computes) {
        m_spriteFlags |= SPRITE_BOX_FIXED;
    }
    return m_boundingBox;
}

// The box is measured from the sprite's pivot, scaled, then moved to the absolute position; with
// no sprite the pivot is zero.
basic_sBox<int> NewSpriteObject::getAbsBoundingBox() const {
    return placeBox(getBoundingBox(), m_pSprite != nullptr ? m_pSprite->m_center : VECTOR_ZERO, getScale(),
                    getAbsPosition());
}

// Only the first box of the current frame is placed; a frame the list does not reach, or one with
// no boxes, gives a default box.
basic_sBox<int> NewSpriteObject::placedFrameBox(BoxLists const& boxes) const {
    if (m_frame >= boxes.size() || boxes[m_frame].empty()) {
        return basic_sBox<int>();
    }
    return placeBox(boxes[m_frame].front(), m_pSprite != nullptr ? m_pSprite->m_center : VECTOR_ZERO, getScale(),
                    getAbsPosition());
}

basic_sBox<int> NewSpriteObject::getAttackBox() const { return placedFrameBox(m_attackBoxes); }

basic_sBox<int> NewSpriteObject::getAttackSelBox() const { return placedFrameBox(m_attackSelBoxes); }

basic_sBox<int> NewSpriteObject::getVulnerableBox() const { return placedFrameBox(m_vulnerableBoxes); }

// How many boxes the current frame lists; 0 for a frame the list does not reach.
unsigned NewSpriteObject::getAttackBoxCount() const {
    return m_frame < m_attackBoxes.size() ? static_cast<unsigned>(m_attackBoxes[m_frame].size()) : 0;
}

unsigned NewSpriteObject::getAttackSelBoxCount() const {
    return m_frame < m_attackSelBoxes.size() ? static_cast<unsigned>(m_attackSelBoxes[m_frame].size()) : 0;
}

unsigned NewSpriteObject::getVulnerableBoxCount() const {
    return m_frame < m_vulnerableBoxes.size() ? static_cast<unsigned>(m_vulnerableBoxes[m_frame].size()) : 0;
}

// Without a sprite this falls back to Object's unit scale.
basic_sVector<int> const& NewSpriteObject::getScale() const {
    return m_pSprite != nullptr ? m_pSprite->m_scale : Object::getScale();
}

basic_sVector<int> const& NewSpriteObject::getRotation() const {
    return m_pSprite != nullptr ? m_pSprite->m_rotation : Object::getRotation();
}

// Without a sprite the scale is dropped, and getScale stays at Object's.
void NewSpriteObject::setScale(basic_sVector<int> const& scale) {
    if (m_pSprite != nullptr) {
        m_pSprite->applyScale(scale);
    }
}

void NewSpriteObject::setRotation(basic_sVector<int> const& rotation) {
    if (m_pSprite != nullptr) {
        m_pSprite->applyRotation(rotation);
    }
}

// Kept on both the object and the sprite, which draws with its own copy.
void NewSpriteObject::setColor(unsigned short color) {
    Object::setColor(color);
    if (m_pSprite != nullptr) {
        m_pSprite->m_color = color;
    }
}

// The sprite's copy is cut to 16 bits, like Object's.
void NewSpriteObject::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    if (m_pSprite != nullptr) {
        m_pSprite->m_opacity = static_cast<int16_t>(opacity);
    }
}

// The texture offset is multiplied by 16 for the command buffer and applies only while this sprite
// draws; it is reset to 0 so later draws are not shifted.
void NewSpriteObject::render() {
    CommandBufferGLES* buffer = theDSLib.m_pCommandBuffer;
    if (buffer != nullptr) {
        buffer->setGlobalTextureTranslate(m_texOffsetX * 16, m_texOffsetY * 16, 0);
    }
    if (m_pSprite != nullptr) {
        m_pSprite->render(getAbsPosition(), Camera3D::ms_renderDepth);
    }
    if (buffer != nullptr) {
        buffer->setGlobalTextureTranslate(0, 0, 0);
    }
    drawBoxes();
}

std::string NewSpriteObject::toString() const { return Object::toString() + "::<NewSpriteObject>"; }

// Object's keys are applied first, and a null value is refused there. Within a pass the resource
// is set before playAnim, so play sees the new frame count.
bool NewSpriteObject::assignFromJsonData(Json::JsonValue const* value) {
    if (!Object::assignFromJsonData(value)) {
        return false;
    }
    JsonPasses const passes(*this, value);
    for (Json::JsonValue const* pass : passes) {
        Json::JsonValue const& v = *pass;

        Json::JsonValue const& resource = v.findObject(KEY_RESOURCE);
        if (!resource.isMissing()) {
            Json::JsonValue const& withParams = v.findObject(KEY_LOAD_PARAMS);
            // Params are loaded only when loadParams is present and true.
            setResource(resource.asString(), !withParams.isMissing() && withParams.asBool());
        }
        Json::JsonValue const& scale = v.findObject(KEY_SCALE);
        if (!scale.isMissing()) {
            setScale(basic_sVector<int>(fx(scale[0u].asInt()), fx(scale[1u].asInt()), fx(scale[2u].asInt())));
        }
        Json::JsonValue const& play = v.findObject(KEY_PLAY_ANIM);
        if (!play.isMissing()) {
            // The JSON value is the loop flag; play always starts forward.
            playAnim(play.asBool(), false);
        }
        Json::JsonValue const& vfx = v.findObject(KEY_VFX);
        if (!vfx.isMissing()) {
            // Values 1 to 3 pick an effect; any other value is ignored.
            switch (vfx.asInt()) {
            case 1:
                visual_effects::applySparklyEffect(this);
                break;
            case 2:
                visual_effects::applySuperSparklyEffect(this);
                break;
            case 3:
                visual_effects::applyBoundSparklyEffect(this);
                break;
            default:
                break;
            }
        }
    }
    return true;
}

} // namespace dslib
