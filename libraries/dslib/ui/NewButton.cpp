/*
 * Drives a sprite button through its states, each state an animation found as the resource name
 * plus a suffix, with an optional target overlay sprite faded in and out while the button is
 * targeted. State changes go through setState into button_logic::enterState, and update settles
 * GO_UP and GO_DOWN into UP or DOWN once the sprite has stopped animating and been drawn, sending
 * a ButtonEvent. Touches are tested against the box or keys and, through
 * checkTouchingUseTransparency, against the texels of the current frame. Flips are kept on the
 * button and reapplied to each sprite; scale, colour and opacity are passed to the sprite.
 */
#include "dslib/ui/NewButton.h"

#include <memory>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/TextureVramManager.h"
#include "dslib/input/InputEvent.h"
#include "dslib/json/JsonValue.h"
#include "dslib/particle/VisualEffects.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/resource/SpriteResourceData.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/ui/ButtonLogic.h"

namespace dslib {

// Indexed by ButtonState::Type, in the same order as the names in getName.
char const* const NewButton::ms_stateSuffixes[ButtonState::COUNT] = {
    "_up", "_down", "_go_up", "_go_down", "_disabled_up", "_disabled_down", "_target", "_intro",
};

namespace {

int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const KEY_RESOURCE = key("resource");
int const KEY_LOAD_PARAMS = key("loadParams");
int const KEY_VFX = key("vfx");
int const KEY_ENABLED = key("enabled");

// May be null, in which case mapStateToAnim clears each state animation.
ResourceManager* resources() { return theDSLib.m_pResourceManager; }

// 20.12 sums wrap like the device instead of overflowing.
int wrap(int64_t value) { return static_cast<int>(static_cast<uint32_t>(value)); }

void setBit(uint8_t& flags, uint8_t bit, bool on) {
    flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

// Divides two raw 20.12 values through the fixed-point type, giving a raw 20.12 result.
int fxDiv(int a, int b) { return (X<int, 12u>::fromRaw(a) / X<int, 12u>::fromRaw(b)).raw; }

// The texel column (or row) under a touch coordinate: undone position and scale, then the pivot
// and the frame's drawing offset.
int texel(int touch, int at, int scale, int pivot, int offset) {
    // Example: a touch at x 50 on a button at 40.0 with scale 1.0, pivot 8.0 and offset 0 gives
    // local 10.0 and column 18.
    int const local = fxDiv(wrap(static_cast<int64_t>(touch) * 4096 - at), scale);
    return wrap(static_cast<int64_t>(local) + pivot - offset) >> 12;
}

}  // namespace

char const* ButtonState::getName(Type state) {
    static char const* const names[COUNT] = {"UP",          "DOWN",          "GO_UP",  "GO_DOWN",
                                             "DISABLED_UP", "DISABLED_DOWN", "TARGET", "INTRO"};
    // Out-of-range states are named Unknown rather than read past the table.
    return state < COUNT ? names[state] : "Unknown";
}

NewButton::NewButton(unsigned id, std::string const& resourceName, bool loadParams)
    : Component(id),
      m_event{this, 0, id, ButtonState::UP, ButtonState::UP},
      m_resourceName(resourceName),
      m_buttonFlags(loadParams ? FLAG_LOAD_PARAMS : 0) {
    // A button without a resource name has no animations or sprite until setResourceName is
    // called.
    if (resourceName.empty()) {
        return;
    }
    for (unsigned s = 0; s < ButtonState::COUNT; ++s) {
        // Only UP is looked up as required; the other states may be missing. apply is false, so no
        // sprite is made here.
        mapStateToAnim(static_cast<ButtonState::Type>(s), ms_stateSuffixes[s], false, s == ButtonState::UP);
    }
    ButtonState::Type start = ButtonState::UP;
    // An intro animation, when present, is shown first; update switches to UP once it stops
    // animating.
    if (m_animations[ButtonState::INTRO]) {
        m_pSprite = makeSprite(m_animations[ButtonState::INTRO]);
        m_pSprite->playAnim(false, false);
        add(m_pSprite);
        start = ButtonState::INTRO;
    } else if (m_animations[ButtonState::UP]) {
        m_pSprite = makeSprite(m_animations[ButtonState::UP]);
        add(m_pSprite);
    }
    // The overlay needs both UP and TARGET animations; it starts hidden and fully transparent,
    // with priority 1.
    if (m_animations[ButtonState::UP] && m_animations[ButtonState::TARGET]) {
        m_pTargetSprite = makeSprite(m_animations[ButtonState::TARGET]);
        m_pTargetSprite->setPriority(1);
        m_pTargetSprite->setOpacity(0);
        m_pTargetSprite->setVisible(false);
        add(m_pTargetSprite);
    }
    // No event is sent for the starting state.
    setState(start, false);
}

NewButton::~NewButton() {
    // Members are cleared before the deletes, so neither points at a dying sprite.
    NewSpriteObject* const overlay = m_pTargetSprite;
    NewSpriteObject* const sprite = m_pSprite;
    m_pTargetSprite = nullptr;
    m_pSprite = nullptr;
    delete overlay;
    delete sprite;
}

NewSpriteObject* NewButton::makeSprite(ResourceRef<ResourceData, 0> const& animation) const {
    return new NewSpriteObject(animation, NewSpriteObject::TYPE_BILLBOARD, (m_buttonFlags & FLAG_LOAD_PARAMS) != 0);
}

bool NewButton::instanceOf(unsigned id) const { return id == CLASS_BUTTON || Component::instanceOf(id); }

ResourceRef<ResourceData, 0> const& NewButton::getAnimation(ButtonState::Type state) const {
    static ResourceRef<ResourceData, 0> const none;
    return state < ButtonState::COUNT ? m_animations[state] : none;
}

void NewButton::setResourceName(std::string const& name) { setResourceName(name, ms_stateSuffixes); }

// suffixes must hold ButtonState::COUNT entries.
void NewButton::setResourceName(std::string const& name, char const* const* suffixes) {
    m_resourceName = name;
    for (unsigned s = 0; s < ButtonState::COUNT; ++s) {
        mapStateToAnim(static_cast<ButtonState::Type>(s), suffixes[s], true, s == ButtonState::UP);
    }
}

void NewButton::mapStateToAnim(ButtonState::Type state, std::string const& suffix, bool apply, bool required) {
    if (state >= ButtonState::COUNT) {
        return;
    }
    ResourceManager* manager = resources();
    std::string const name = m_resourceName + suffix;
    ResourceRef<ResourceData, 0>& animation = m_animations[state];
    if (manager == nullptr) {
        animation.reset();
    } else {
        animation = required ? manager->get(name) : manager->getNonSafe(name);
    }
    // With apply set, only the current state's animation reloads the sprite; other states just
    // store their reference. A button with no sprite yet takes its first one from the first state
    // applied that has an animation.
    if (!apply || !animation || (m_pSprite != nullptr && state != m_state)) {
        return;
    }
    if (m_pSprite != nullptr) {
        loadSpriteForState(state);
    } else {
        m_pSprite = makeSprite(animation);
        add(m_pSprite);
    }
    // The sprite, new or reloaded, takes the button's opacity and palette again.
    m_pSprite->setOpacity(m_opacity);
    applyPalette();
}

void NewButton::setPaletteName(std::string const& name) {
    m_paletteName = name;
    // Reloads every state animation, so the current sprite is rebuilt and repainted with the new
    // palette.
    setResourceName(m_resourceName);
}

void NewButton::applyPalette() { button_logic::applyPalette(m_pSprite, m_paletteName); }

void NewButton::loadSpriteForState(ButtonState::Type state) {
    if (m_pSprite == nullptr || state >= ButtonState::COUNT) {
        return;
    }
    m_pSprite->setResource(m_animations[state], (m_buttonFlags & FLAG_LOAD_PARAMS) != 0);
    if (BillboardNewSprite* sprite = m_pSprite->getSprite()) {
        // The button's flip flags are copied onto the sprite after every resource change, so a
        // flip outlives state changes.
        setBit(sprite->m_flags, NewSprite::FLAG_MIRROR_X, (m_buttonFlags & FLAG_FLIP_X) != 0);
        setBit(sprite->m_flags, NewSprite::FLAG_MIRROR_Y, (m_buttonFlags & FLAG_FLIP_Y) != 0);
    }
}

void NewButton::setFlip(uint8_t buttonFlag, uint8_t mirrorFlag, bool flip) {
    // Kept in the button flags as well, which loadSpriteForState reapplies to later resources.
    setBit(m_buttonFlags, buttonFlag, flip);
    if (BillboardNewSprite* sprite = m_pSprite != nullptr ? m_pSprite->getSprite() : nullptr) {
        setBit(sprite->m_flags, mirrorFlag, flip);
    }
}

void NewButton::setFlipX(bool flip) { setFlip(FLAG_FLIP_X, NewSprite::FLAG_MIRROR_X, flip); }

void NewButton::setFlipY(bool flip) { setFlip(FLAG_FLIP_Y, NewSprite::FLAG_MIRROR_Y, flip); }

void NewButton::setLoadParams(bool load) { setBit(m_buttonFlags, FLAG_LOAD_PARAMS, load); }

void NewButton::setMomentary(bool momentary) { setBit(m_buttonFlags, FLAG_MOMENTARY, momentary); }

bool NewButton::isSpriteAnimating() const {
    // Playing but not paused: a sprite flagged both counts as idle.
    return m_pSprite != nullptr && (m_pSprite->getAnimationFlags() & (NewSpriteObject::ANIM_PLAYING |
                                                                      NewSpriteObject::ANIM_PAUSED)) ==
                                       NewSpriteObject::ANIM_PLAYING;
}

void NewButton::setState(ButtonState::Type state, bool send) {
    // The narrow view of this button that button_logic::enterState works through.
    struct Access {
        NewButton* b;
        bool has(ButtonState::Type s) const { return s < ButtonState::COUNT && b->m_animations[s]; }
        void show(ButtonState::Type s) const { b->loadSpriteForState(s); }
        NewSpriteObject* sprite() const { return b->m_pSprite; }
        void applyPalette() const { b->applyPalette(); }
        // FLAG_DRAWN is cleared here and set again by render, so update waits for a draw after the
        // change.
        void clearDrawn() const { b->m_buttonFlags &= static_cast<uint8_t>(~FLAG_DRAWN); }
    };
    button_logic::enterState(*this, m_state, state, send, false, Access{this});
}

void NewButton::sendEvent(bool send, ButtonState::Type previous) {
    if (!send) {
        return;
    }
    // The event carries the new state and the one it left.
    m_event.state = m_state;
    m_event.previousState = previous;
    Sender<ButtonEvent>::send(m_event);
}

void NewButton::update() {
    Watch watch(this);
    // A transitional state settles only once the sprite has stopped animating and been drawn since
    // the flag was last cleared, or straight away with no sprite; a momentary button goes to UP
    // from GO_DOWN as well.
    if (m_pSprite == nullptr || (!isSpriteAnimating() && (m_buttonFlags & FLAG_DRAWN) != 0)) {
        if (m_state == ButtonState::GO_UP || m_state == ButtonState::GO_DOWN) {
            bool const toUp = m_state == ButtonState::GO_UP || (m_buttonFlags & FLAG_MOMENTARY) != 0;
            setState(toUp ? ButtonState::UP : ButtonState::DOWN, true);
            // The event's listeners may destroy the button; nothing of it is touched after that.
            if (watch.gone()) {
                return;
            }
        }
    }
    if (m_pTargetSprite != nullptr) {
        button_logic::fadeOverlay(*m_pTargetSprite, m_fadeStep, m_fadeMax);
    }
    // The intro ends quietly: no event is sent for it.
    if (m_state == ButtonState::INTRO && m_pSprite != nullptr && !isSpriteAnimating()) {
        setState(ButtonState::UP, false);
    }
}

void NewButton::render() { m_buttonFlags |= FLAG_DRAWN; }

void NewButton::setEnabled(bool enabled) {
    bool const was = (m_flags & FLAG_ENABLED) != 0;
    Object::setEnabled(enabled);
    // The state is forced only on a real change, so enabling an enabled button keeps its current
    // state.
    if (was != enabled) {
        if (enabled && m_state != ButtonState::UP) {
            setState(ButtonState::UP, false);
        } else if (!enabled && m_state != ButtonState::DISABLED_UP) {
            setState(ButtonState::DISABLED_UP, false);
        }
    }
    if (m_pSprite != nullptr) {
        // The sprite stays at 0x7FFF when enabled or when a DISABLED_UP animation exists;
        // otherwise it is tinted with m_disabledColor.
        bool const untinted = enabled || m_animations[ButtonState::DISABLED_UP];
        m_pSprite->setColor(untinted ? 0x7FFF : m_disabledColor);
    }
}

void NewButton::touch(InputEvent const&) {
    // A momentary button lets a release wait until its press animation has played.
    button_logic::touch(*this, m_targetKeys,
                        [this] { return (m_buttonFlags & FLAG_MOMENTARY) != 0 && isSpriteAnimating(); });
}

bool NewButton::checkTouching(InputEvent const& event, bool allowed) const {
    if (!allowed) {
        return false;
    }
    // A disallowed touch is refused outright; an allowed one hits on the box or on a key press
    // from the target or hot keys.
    return Component::checkTouching(event, true) || button_logic::keysPress(*this, m_targetKeys, m_hotKeys, event);
}

void NewButton::target() {
    Component::target();
    if (m_pTargetSprite != nullptr && button_logic::showOverlay(*this, *m_pTargetSprite, m_fadeStep, m_fadeRate)) {
        m_pTargetSprite->playAnim(false, false);
    }
}

void NewButton::untarget() {
    Component::untarget();
    if (m_pTargetSprite != nullptr) {
        // A visible button fades its overlay out in update.
        button_logic::hideOverlay(*this, *m_pTargetSprite, m_fadeStep, m_fadeRate);
    }
}

void NewButton::setId(unsigned id) {
    Component::setId(id);
    m_event.id = id;
}

basic_sBox<int> const& NewButton::getBoundingBox() const {
    // Once setBoundingBox has fixed a box, or with no sprite, the stored box is returned as is.
    if ((m_buttonFlags & FLAG_OWN_BOX) != 0 || m_pSprite == nullptr) {
        return m_boundingBox;
    }
    // Otherwise the sprite's box is copied into the member and mirrored about the pivot for each
    // flipped axis; the returned reference is that member, so the next call rewrites it.
    m_boundingBox = m_pSprite->getBoundingBox();
    BillboardNewSprite const* sprite = m_pSprite->getSprite();
    basic_sVector<int> const pivot = sprite != nullptr ? sprite->m_center : basic_sVector<int>();
    if ((m_buttonFlags & FLAG_FLIP_X) != 0) {
        button_logic::mirrorRange(m_boundingBox.minX, m_boundingBox.maxX, pivot.x);
    }
    if ((m_buttonFlags & FLAG_FLIP_Y) != 0) {
        button_logic::mirrorRange(m_boundingBox.minY, m_boundingBox.maxY, pivot.y);
    }
    return m_boundingBox;
}

basic_sBox<int> const& NewButton::getBoundingBox() { return static_cast<NewButton const*>(this)->getBoundingBox(); }

basic_sBox<int> NewButton::getAbsBoundingBox() const {
    if ((m_buttonFlags & FLAG_OWN_BOX) != 0 || m_pSprite == nullptr) {
        return Object::getAbsBoundingBox();
    }
    BillboardNewSprite const* sprite = m_pSprite->getSprite();
    basic_sVector<int> const pivot = sprite != nullptr ? sprite->m_center : basic_sVector<int>();
    // Places the mirrored local box by pivot, sprite scale and absolute position.
    return placeBox(getBoundingBox(), pivot, getScale(), getAbsPosition());
}

void NewButton::setBoundingBox(basic_sBox<int> const& box) {
    // From here on getBoundingBox and getAbsBoundingBox ignore the sprite's box.
    m_buttonFlags |= FLAG_OWN_BOX;
    Object::setBoundingBox(box);
}

basic_sVector<int> const& NewButton::getScale() const {
    // The sprite's scale when one exists, since setScale only ever scales the sprite.
    return m_pSprite != nullptr ? m_pSprite->getScale() : Object::getScale();
}

void NewButton::setScale(basic_sVector<int> const& scale) {
    // Without a sprite the call has no effect.
    if (m_pSprite != nullptr) {
        m_pSprite->setScale(scale);
    }
}

void NewButton::setColor(unsigned short color) {
    Object::setColor(color);
    if (m_pSprite != nullptr) {
        m_pSprite->setColor(color);
    }
}

void NewButton::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    if (m_pSprite != nullptr) {
        m_pSprite->setOpacity(opacity);
    }
}

std::string NewButton::toString() const {
    return Component::toString() + "::<Button:" + " [state=" + ButtonState::getName(m_state) + "]>";
}

bool NewButton::checkTouchingUseTransparency(InputEvent const& event) const {
    SpriteResourceData* data = m_pSprite != nullptr ? m_pSprite->getSpriteData() : nullptr;
    unsigned const index = m_pSprite != nullptr ? m_pSprite->getFrame() : 0;
    SpriteResourceData::Frame const* frame = data != nullptr ? data->frame(index) : nullptr;
    // No sprite, frame or pixel data means a miss.
    if (frame == nullptr || frame->pixels == nullptr) {
        return false;
    }
    // The frame's size and offset are 20.12 values; width and height are taken in whole texels.
    int const w = data->getDataSize(index).x >> 12;
    int const h = data->getDataSize(index).y >> 12;
    basic_sVector<int> const& offset = data->getDataOffset(index);
    BillboardNewSprite const* sprite = m_pSprite->getSprite();
    basic_sVector<int> const pivot = sprite != nullptr ? sprite->m_center : basic_sVector<int>();
    basic_sVector<int> const& scale = getScale();
    basic_sVector<int> const& at = getAbsPosition();
    int const c = texel(event.touchX, at.x, scale.x, pivot.x, offset.x);
    int const r = texel(event.touchY, at.y, scale.y, pivot.y, offset.y);
    // Points beside the texture are misses: a column past a row's end would read the next row.
    if (c < 0 || r < 0 || c >= w || r >= h) {
        return false;
    }
    uint32_t const format = data->getFormat();
    // A compressed frame is decoded for the test; its block is not pixels.
    std::unique_ptr<uint8_t[]> decoded;
    uint8_t const* pixels = frame->pixels;
    if ((frame->flags & SpriteResourceData::FRAME_COMPRESSED) != 0) {
        // decoded takes ownership of the buffer and frees it with delete[] on return; a failed
        // decode is a miss.
        decoded.reset(data->getDecompressedData(index));
        pixels = decoded.get();
        if (pixels == nullptr) {
            return false;
        }
    }
    // Bounds the byte index by the texture's byte size for this format, width and height.
    uint32_t const size = TextureVramManager::calcTexSize(format, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    // Format 3 packs two texels a byte and format 1 four, so the texel index is divided down to a
    // byte index. Example: format 3, width 16, row 2, column 5 gives texel 37 and byte 18.
    uint32_t i = static_cast<uint32_t>(r) * static_cast<uint32_t>(w) + static_cast<uint32_t>(c);
    if (format == 3) {
        i >>= 1;
    } else if (format == 1) {
        i >>= 2;
    }
    if (i >= size) {
        return false;
    }
    unsigned v = pixels[i];
    if (format == 3) {
        // In format 3 odd columns take the high nibble; in format 1 column 5 takes bits 2 and 3.
        v = (c & 1) != 0 ? v >> 4 : v & 0xF;
    } else if (format == 1) {
        v = (v >> ((c & 3) * 2)) & 3;
    }
    // Formats 1, 3 and 5 hit on any nonzero value; format 2 needs a byte of at least 248 and
    // format 4 at least 224; any other format always hits.
    switch (format) {
    case 1:
    case 3:
    case 5:
        return v != 0;
    case 2:
        return (v >> 3) > 30;
    case 4:
        return (v >> 5) > 6;
    default:
        return true;
    }
}

bool NewButton::assignFromJsonData(Json::JsonValue const* value) {
    if (!Component::assignFromJsonData(value)) {
        return false;
    }
    JsonPasses const passes(*this, value);
    for (Json::JsonValue const* pass : passes) {
        Json::JsonValue const& v = *pass;

        Json::JsonValue const& resource = v.findObject(KEY_RESOURCE);
        if (!resource.isMissing()) {
            // Load params are settled before setResourceName, whose sprite creation reads
            // FLAG_LOAD_PARAMS.
            Json::JsonValue const& withParams = v.findObject(KEY_LOAD_PARAMS);
            // With an inheritable part, a flag set before survives a pass that leaves it out.
            bool const keep = passes.size() == 2 && (m_buttonFlags & FLAG_LOAD_PARAMS) != 0;
            setLoadParams(!withParams.isMissing() ? withParams.asBool() : keep);
            setResourceName(resource.asString());
            // A new resource always restarts the button in UP without an event.
            setState(ButtonState::UP, false);
            if (m_pSprite != nullptr) {
                m_pSprite->playAnim(true, false);
            }
        }
        Json::JsonValue const& vfx = v.findObject(KEY_VFX);
        // The effect needs a sprite, which a resource key earlier in the same pass can supply;
        // values other than 1 to 3 are ignored.
        if (!vfx.isMissing() && m_pSprite != nullptr) {
            switch (vfx.asInt()) {
            case 1:
                visual_effects::applySparklyEffect(m_pSprite);
                break;
            case 2:
                visual_effects::applySuperSparklyEffect(m_pSprite);
                break;
            case 3:
                visual_effects::applyBoundSparklyEffect(m_pSprite);
                break;
            default:
                break;
            }
        }
        Json::JsonValue const& enabled = v.findObject(KEY_ENABLED);
        // Read after the resource, so disabling wins over the UP state a resource load sets.
        if (!enabled.isMissing()) {
            setEnabled(enabled.asBool());
        }
    }
    return true;
}

}  // namespace dslib
