/*
 * Plays one sprite resource on a game actor and derives its geometry from the frame being shown.
 * The constructors register the base path, show the placeholder or a given resource and start
 * playback. setResource hands the resource to m_anim and rereads the sound triggers when it
 * carries parameters. Each update runs the actor step, then advances frames by elapsed time, then
 * sounds the triggers of the shown frame for actors near the screen. Boxes, facing and drawing
 * read the sprite's frame, pivot, scale and mirror flags, and switchState looks ids up in m_states
 * to choose the resource.
 */
#include "game/characters/GameActor2D.h"

#include <cstdio>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/gfx/Camera2D.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/input/InputEvent.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/RootObject.h"
#include "dslib/sound/Sound.h"
#include "game/util/WrapAreaSpriteObject.h"

namespace game {

namespace {

using Fx = X<int, 12u>;

int wrap32(int64_t value)
{
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

GameActor2D::Handle lookUp(const std::string& name)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    // A missing resource manager yields an empty handle instead of a lookup.
    return manager != nullptr ? manager->getNonSafe(name) : GameActor2D::Handle();
}

// One axis of a box taken relative to the pivot: mirrored, each bound is first taken down to a whole
// pixel and then negated, the ends swapped; then scaled and moved.
void placeAxis(int lo, int hi, int pivot, bool mirrored, int scale, int at, int& outLo, int& outHi)
{
    int64_t a = int64_t(lo) - pivot;
    int64_t b = int64_t(hi) - pivot;
    if (mirrored) {
        // Example, mirrored, with the bounds already taken relative to the pivot: -10000 and 6000
        // floor to pixels -3 and 1, so the new low is -4096 and the new high is 12288.
        const int64_t mirroredLo = -(b >> 12) * 4096;
        b = -(a >> 12) * 4096;
        a = mirroredLo;
    }
    outLo = wrap32(int64_t(Fx::mulRound(wrap32(a), scale)) + at);
    outHi = wrap32(int64_t(Fx::mulRound(wrap32(b), scale)) + at);
}

}  // namespace

GameActor2D::GameActor2D(const dslib::SpawnObject* spawn, const std::string& basePath)
    : GameActor(spawn), m_states(basePath, 0)
{
    // With no base path the placeholder is shown, so playback starts on something visible.
    if (basePath.empty()) {
        showPlaceholder();
    }
    play(false, false);
}

GameActor2D::GameActor2D(const dslib::SpawnObject* spawn) : GameActor2D(spawn, std::string()) {}

GameActor2D::GameActor2D(const dslib::SpawnObject* spawn, const Handle& resource) : GameActor2D(spawn)
{
    // Delegating has already shown the placeholder; this resource replaces it, and playback is
    // started again for it.
    setResource(resource);
    play(false, false);
}

GameActor2D::~GameActor2D() = default;

bool GameActor2D::instanceOf(unsigned id) const
{
    return id == CLASS_ID || GameActor::instanceOf(id);
}

void GameActor2D::showPlaceholder()
{
    setResource(lookUp("Tools/broken"));
}

// ---- resource and playback

void GameActor2D::setResource(const Handle& resource)
{
    const dslib::AnimatedSprite::Taken taken = m_anim.take(resource, *this, m_boundingBox);
    // SAME means the resource is already shown and nothing changes; WITH_PARAMS rereads the sound
    // triggers; any other answer only refreshes the load state.
    if (taken == dslib::AnimatedSprite::Taken::SAME) {
        return;
    }
    if (taken == dslib::AnimatedSprite::Taken::WITH_PARAMS) {
        loadCustomParams(m_anim.resource);
    }
    updateLoadStatus();
}

void GameActor2D::loadCustomParams(const Handle& resource)
{
    if (!resource) {
        return;
    }
    // Cleared before appending, so an earlier resource's triggers are dropped once a new one is
    // read; an empty handle returns above and leaves them as they were.
    m_soundTriggers.clear();
    dslib::NewSpriteObject::appendSoundTriggers(dynamic_cast<const dslib::SpriteResourceData*>(resource.getData()),
                                                m_soundTriggers);
}

void GameActor2D::updateLoadStatus()
{
    m_anim.settleLoad(*this);
}

void GameActor2D::setAnimation(const std::string& name)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    // Without a resource manager an empty handle is passed on.
    setResource(manager != nullptr ? manager->get(name) : Handle());
}

void GameActor2D::setAnimation(const Handle& resource)
{
    setResource(resource);
}

void GameActor2D::setAnimation(unsigned) {}

void GameActor2D::play(bool loop, bool reverse)
{
    m_anim.play(loop, reverse);
}

void GameActor2D::playAnim(bool loop, bool reverse)
{
    m_anim.play(loop, reverse);
}

void GameActor2D::stopAnim()
{
    m_anim.stop();
}

bool GameActor2D::isAnimPlaying() const
{
    return m_anim.isPlaying();
}

bool GameActor2D::isPlaying() const
{
    return m_anim.isPlaying();
}

bool GameActor2D::isAnimLooping() const
{
    return m_anim.isLooping();
}

bool GameActor2D::isAnimLooped() const
{
    return m_anim.isLooped();
}

bool GameActor2D::isAnimReversed() const
{
    return m_anim.isReversed();
}

unsigned GameActor2D::getFrame() const
{
    // Only the low 16 bits of the sprite's frame are kept, matching the 16-bit frame that setFrame
    // stores.
    return static_cast<uint16_t>(m_anim.sprite->getFrame());
}

unsigned GameActor2D::getFrameCount() const
{
    const dslib::SpriteResourceData* data = m_anim.sprite->getResource().getData();
    return data != nullptr ? data->getFrameCount() : 0;
}

void GameActor2D::setFrame(unsigned frame)
{
    m_anim.frame = static_cast<uint16_t>(frame);
    m_anim.sprite->setFrame(m_anim.frame);
    // The countdown restarts at the frame's full display time in 20.12, so a time of 3 gives
    // 12288.
    m_anim.countdown = wrap32(int64_t(dslib::AnimatedSprite::frameTime(m_anim.loadedData(), m_anim.frame)) * 4096);
}

void GameActor2D::setFrameAndCheckSfx(unsigned frame)
{
    setFrame(frame);
    checkToPlaySFX();
}

void GameActor2D::update()
{
    // The actor step may delete this actor; once it has, nothing here may touch members.
    Watch self(this);
    GameActor::update();
    if (self.gone()) {
        return;
    }
    updateSprite();
    // Sounds only for actors on the screen or within half a screen of it.
    const dslib::Camera2D* camera = theDSLib.m_pCamera2D;
    const dslib::basic_sVector<int> topLeft = camera != nullptr ? camera->getTopLeft() : dslib::basic_sVector<int>();
    // Compared in whole pixels. The actor's pixel must lie strictly within half a screen beyond
    // each edge of the view, whose top-left is the origin when there is no camera.
    const int64_t x = getPosition().x >> 12;
    const int64_t y = getPosition().y >> 12;
    const int64_t left = topLeft.x >> 12;
    const int64_t top = topLeft.y >> 12;
    if (x > left - dslib::LCD_WIDTH_HALF && x < left + dslib::LCD_WIDTH_HALF + dslib::LCD_WIDTH &&
        y > top - dslib::LCD_HEIGHT_HALF && y < top + dslib::LCD_HEIGHT_HALF + dslib::LCD_HEIGHT) {
        checkToPlaySFX();
    }
}

void GameActor2D::updateSprite()
{
    // There is no advance without a loaded resource or while stopped, and then the frame step
    // keeps its last value.
    if (!m_anim.loaded || !isAnimPlaying()) {
        return;
    }
    // The engine's frame time in whole ticks becomes a 20.12 step, so it can be taken off the
    // 20.12 countdown.
    m_frameStep = int(dslib::RootObject::ms_frameTime) << 12;
    incrementAnimationByTime();
}

void GameActor2D::incrementAnimationByTime()
{
    const dslib::SpriteResourceData* data = m_anim.loadedData();
    const unsigned frameCount = data != nullptr ? data->getFrameCount() : 0;
    if (frameCount == 0) {
        return;
    }
    // Example: a countdown of 2048 less a step of 4096 leaves -2048. One frame is advanced and the
    // countdown becomes that frame's full time, so the 2048 overshoot is dropped, not carried.
    m_anim.countdown = wrap32(int64_t(m_anim.countdown) - m_frameStep);
    // Frames without time are passed in the same update, but one pass over them ends it, so that a
    // looping animation of such frames cannot spin for ever.
    unsigned timeless = 0;
    while (m_anim.countdown <= 0) {
        // When step answers false the loop ends with the countdown still at or below 0, so the
        // next update tries to step again at once.
        if (!m_anim.step(frameCount)) {
            return;
        }
        const unsigned duration = dslib::AnimatedSprite::frameTime(data, m_anim.frame);
        m_anim.countdown = int(duration << 12);
        m_anim.sprite->setFrame(m_anim.frame);
        if (duration == 0 && ++timeless >= frameCount) {
            return;
        }
    }
}

void GameActor2D::checkToPlaySFX()
{
    const int shown = static_cast<int>(getFrame());
    dslib::Sound* sound = theDSLib.m_pSound;
    bool played = false;
    for (const AnimationSoundFxInfo& trigger : m_soundTriggers) {
        // A trigger is skipped when it belongs to another frame, when there is no sound system,
        // when its sound is still playing, or when this visit to the frame has already sounded.
        if (trigger.frame != shown || sound == nullptr || sound->isSndPlaying(trigger.id, 0) ||
            m_lastSFXFrame == shown) {
            continue;
        }
        sound->playSound(trigger.id, trigger.volume, trigger.second, 0, 0);
        played = true;
    }
    // Every due trigger of a frame sounds in the same call, because the visit is recorded only
    // after the loop. Staying on the frame keeps the record; moving to a frame that sounds nothing
    // clears it to -1, so a later return sounds again.
    if (played) {
        m_lastSFXFrame = shown;
    } else if (m_lastSFXFrame != shown) {
        m_lastSFXFrame = -1;
    }
}

// ---- geometry and drawing

const dslib::basic_sVector<int>& GameActor2D::getCenter() const
{
    return m_anim.sprite->m_center;
}

const dslib::basic_sVector<int>& GameActor2D::getScale() const
{
    return m_anim.sprite->m_scale;
}

const dslib::basic_sVector<int>& GameActor2D::getRotation() const
{
    return m_anim.sprite->m_rotation;
}

void GameActor2D::setScale(const dslib::basic_sVector<int>& scale)
{
    m_anim.sprite->applyScale(scale);
}

void GameActor2D::setUniformScale(int scale)
{
    m_anim.sprite->applyScale(dslib::basic_sVector<int>(scale, scale, scale));
}

void GameActor2D::setRotation(const dslib::basic_sVector<int>& rotation)
{
    m_anim.sprite->applyRotation(rotation);
}

void GameActor2D::setFlipX(bool flip)
{
    m_anim.sprite->setFlag(dslib::NewSprite::FLAG_MIRROR_X, flip);
}

bool GameActor2D::getFlipX() const
{
    return m_anim.isMirroredX();
}

void GameActor2D::setFlipY(bool flip)
{
    m_anim.sprite->setFlag(dslib::NewSprite::FLAG_MIRROR_Y, flip);
}

bool GameActor2D::getFlipY() const
{
    return m_anim.isMirroredY();
}

int GameActor2D::getFacingDir() const
{
    if (getFlipX()) {
        return -4096;
    }
    // Only an unmirrored sprite looks at rotation: a whole-unit z turn from 16384 through 49150
    // inclusive faces left, so a turn of 32768 gives -4096.
    const int turn = getRotation().z >> 12;
    return turn >= 16384 && turn <= 49150 ? -4096 : 4096;
}

const dslib::basic_sBox<int>& GameActor2D::getBoundingBox() const
{
    m_anim.frameBox(m_boundingBox);
    return m_boundingBox;
}

dslib::basic_sBox<int> GameActor2D::getAbsBoundingBox() const
{
    return m_anim.place(getBoundingBox(), getAbsPosition());
}

dslib::basic_sBox<int> GameActor2D::getTouchBox() const
{
    return getAbsBoundingBox();
}

void GameActor2D::render()
{
    // Nothing is drawn until the resource is loaded.
    if (!m_anim.loaded) {
        return;
    }
    WrapAreaSpriteObject::renderWrapped(m_anim.sprite, getCameraIndex(), getAbsBoundingBox(), getAbsPosition());
}

bool GameActor2D::checkTouching(const dslib::InputEvent& event, bool enabled) const
{
    return WrapAreaSpriteObject::checkNewTouch(*this, event, enabled, [&] {
        // The pixel test is handed over as a callback; it checks the touch, wrapped for this
        // actor's camera, against the absolute box.
        return WrapAreaSpriteObject::isPixelInBox(WrapAreaSpriteObject::wrappedTouchOf(getCameraIndex(), event),
                                                  getTouchBox());
    });
}

// ---- boxes

dslib::basic_sBox<int> GameActor2D::placedFrameBox(const dslib::AnimatedSprite::FrameBoxes& boxes) const
{
    const dslib::basic_sBox<int>* box = boxes.first(m_anim.frame);
    if (box == nullptr) {
        return dslib::basic_sBox<int>();
    }
    const dslib::basic_sVector<int>& pivot = getCenter();
    const dslib::basic_sVector<int>& scale = getScale();
    const dslib::basic_sVector<int>& at = getAbsPosition();
    dslib::basic_sBox<int> out;
    placeAxis(box->minX, box->maxX, pivot.x, getFlipX(), scale.x, at.x, out.minX, out.maxX);
    placeAxis(box->minY, box->maxY, pivot.y, getFlipY(), scale.y, at.y, out.minY, out.maxY);
    // Depth is never mirrored, only scaled and moved.
    placeAxis(box->minZ, box->maxZ, pivot.z, false, scale.z, at.z, out.minZ, out.maxZ);
    return out;
}

const dslib::basic_sBox<int>* GameActor2D::getAttackBoxes() const
{
    return m_anim.attack.first(m_anim.frame);
}

unsigned GameActor2D::getAttackBoxCount() const
{
    return m_anim.attack.count(m_anim.frame);
}

int GameActor2D::getAttackBoxID(unsigned index) const
{
    return m_anim.attack.id(m_anim.frame, index);
}

dslib::basic_sBox<int> GameActor2D::getAttackBox() const
{
    return placedFrameBox(m_anim.attack);
}

const dslib::basic_sBox<int>* GameActor2D::getVulnerableBoxes() const
{
    return m_anim.vulnerable.first(m_anim.frame);
}

unsigned GameActor2D::getVulnerableBoxCount() const
{
    return m_anim.vulnerable.count(m_anim.frame);
}

int GameActor2D::getVulnerableBoxID(unsigned index) const
{
    return m_anim.vulnerable.id(m_anim.frame, index);
}

dslib::basic_sBox<int> GameActor2D::getVulnerableBox() const
{
    return placedFrameBox(m_anim.vulnerable);
}

const dslib::basic_sBox<int>* GameActor2D::getAttackSelBoxes() const
{
    return m_anim.attackSel.first(m_anim.frame);
}

unsigned GameActor2D::getAttackSelBoxCount() const
{
    return m_anim.attackSel.count(m_anim.frame);
}

int GameActor2D::getAttackSelBoxID(unsigned index) const
{
    return m_anim.attackSel.id(m_anim.frame, index);
}

dslib::basic_sBox<int> GameActor2D::getAttackSelBox() const
{
    return placedFrameBox(m_anim.attackSel);
}

// ---- named states

void GameActor2D::mapAnimData(const AnimationMapData* rows, unsigned rowCount, unsigned stateCount)
{
    // Resizing keeps earlier entries and fills new states with null; a null row table registers
    // nothing but still sizes the attack table.
    m_attackData.resize(stateCount, nullptr);
    if (rows == nullptr) {
        return;
    }
    for (unsigned i = 0; i < rowCount; ++i) {
        const AnimationMapData& row = rows[i];
        // A row whose state is at or past stateCount is skipped, since m_attackData has no slot
        // for it.
        if (row.stateIndex >= stateCount) {
            continue;
        }
        // A byte index makes at most "state255", well inside the 25-char buffer.
        char name[25];
        std::snprintf(name, sizeof name, "state%u", unsigned(row.stateIndex));
        const std::string suffix = row.suffix != nullptr ? row.suffix : "";
        if (row.cached) {
            addCachedStateBySuffix(name, suffix, row.stateIndex);
        } else {
            addStateBySuffix(name, suffix, row.stateIndex);
        }
        // The attack data is stored whether or not the state was added.
        m_attackData[row.stateIndex] = row.attackData;
    }
}

bool GameActor2D::switchState(unsigned id)
{
    // Ids are unique in the table; a failed try calls nothing, so the walk stays valid.
    const StateMap& states = m_states.entries();
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (it->second.id == id && switchState(it)) {
            m_currentState = id;
            return true;
        }
    }
    // Also reached when the matching entry had no resource, so such an id is reported missing too.
    m_states.reportMissing(id);
    showPlaceholder();
    return false;
}

bool GameActor2D::switchState(StateMap::const_iterator entry)
{
    if (entry == m_states.entries().end() || !entry->second.resource) {
        return false;
    }
    // Copies: what the switch calls may change the table.
    const Handle resource = entry->second.resource;
    // The id is set before the resource is shown, so anything the switch calls already sees the
    // new state.
    m_currentState = entry->second.id;
    setAnimation(resource);
    playAnim(false, false);
    raiseGameObjectFlags(FLAG_REFRESH_PARTITION);
    return true;
}

}  // namespace game
