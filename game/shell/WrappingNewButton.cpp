/*
 * Implements a button whose sprites are wrap-area sprite objects, so drawing and hit tests follow
 * the wrapping world. Construction binds each state to the resource name plus that state's suffix.
 * It builds the main sprite from the intro or up animation and a hidden highlight from the target
 * animation, then enters the first state without an event. State entry goes through the shared
 * button logic via an accessor. update finishes GO_UP and GO_DOWN once their animation has stopped
 * after a render, ends INTRO when its animation stops, and steps the highlight fade.
 */
#include "game/shell/WrappingNewButton.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/input/InputEvent.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/ui/ButtonLogic.h"
#include "dslib/ui/NewButton.h"
#include "game/util/WrapAreaSpriteObject.h"

namespace dslib {

namespace {

// Returns the sprite's center, or the zero vector when there is no sprite or billboard; it serves
// as the pivot for placing the box.
basic_sVector<int> pivotOf(game::WrapAreaSpriteObject const* sprite)
{
    BillboardNewSprite const* billboard = sprite != nullptr ? sprite->getSprite() : nullptr;
    return billboard != nullptr ? billboard->m_center : basic_sVector<int>();
}

// Drops the 12 fraction bits to compare whole pixels; for example, 43008 (10.5) passes against
// bounds 40960..40960 (10.0), since both shift to 10.
bool inWholePixels(int value, int lo, int hi)
{
    return (value >> 12) >= (lo >> 12) && (value >> 12) <= (hi >> 12);
}

}  // namespace

WrappingNewButton::WrappingNewButton(unsigned id, std::string const& resourceName, bool loadParams)
    : Component(id),
      m_event{this, 0, id, ButtonState::UP, ButtonState::UP},
      m_resourceName(resourceName),
      m_loadParams(loadParams)
{
    // An empty name leaves every animation unbound and makes no sprite.
    if (resourceName.empty()) {
        return;
    }
    for (unsigned s = 0; s < ButtonState::COUNT; ++s) {
        // Only UP is looked up with the safe lookup; other states may stay unbound. loadNow is
        // false, so nothing is shown yet.
        mapStateToAnim(static_cast<ButtonState::Type>(s), NewButton::ms_stateSuffixes[s], false, s == ButtonState::UP);
    }
    ButtonState::Type first = ButtonState::UP;
    // With an intro animation, the sprite starts on it and the button starts in INTRO; update
    // moves it to UP once the animation stops.
    if (m_anims[ButtonState::INTRO]) {
        m_sprite = makeSprite(m_anims[ButtonState::INTRO]);
        m_sprite->playAnim(false, false);
        add(m_sprite);
        first = ButtonState::INTRO;
    }
    // The highlight is made only when an up animation exists. It starts invisible at opacity 0
    // with priority 1, and target fades it in.
    if (m_anims[ButtonState::UP]) {
        if (m_sprite == nullptr) {
            m_sprite = makeSprite(m_anims[ButtonState::UP]);
            add(m_sprite);
        }
        if (m_anims[ButtonState::TARGET]) {
            m_targetSprite = makeSprite(m_anims[ButtonState::TARGET]);
            m_targetSprite->setPriority(1);
            m_targetSprite->setOpacity(0);
            m_targetSprite->setVisible(false);
            add(m_targetSprite);
        }
    }
    // send is false, so entering the first state is never announced.
    setState(first, false);
}

WrappingNewButton::~WrappingNewButton()
{
    // The members are cleared before the deletes, so nothing reading them during destruction finds
    // a freed sprite.
    game::WrapAreaSpriteObject* const highlight = m_targetSprite;
    game::WrapAreaSpriteObject* const sprite = m_sprite;
    m_targetSprite = nullptr;
    m_sprite = nullptr;
    delete highlight;
    delete sprite;
}

game::WrapAreaSpriteObject* WrappingNewButton::makeSprite(ResourceRef<ResourceData, 0> const& animation) const
{
    return new game::WrapAreaSpriteObject(animation, NewSpriteObject::TYPE_BILLBOARD, m_loadParams);
}

bool WrappingNewButton::instanceOf(unsigned classId) const
{
    return classId == CLASS_BUTTON || Component::instanceOf(classId);
}

ResourceRef<ResourceData, 0> const& WrappingNewButton::getAnimation(ButtonState::Type state) const
{
    static ResourceRef<ResourceData, 0> const none;
    // An out-of-range state gets a static empty reference instead of reading past the array.
    return state < ButtonState::COUNT ? m_anims[state] : none;
}

void WrappingNewButton::mapStateToAnim(ButtonState::Type state, std::string const& suffix, bool loadNow, bool safe)
{
    if (state >= ButtonState::COUNT) {
        return;
    }
    ResourceManager* manager = theDSLib.m_pResourceManager;
    std::string const name = m_resourceName + suffix;
    ResourceRef<ResourceData, 0>& animation = m_anims[state];
    if (manager == nullptr) {
        animation.reset();
    } else {
        animation = safe ? manager->get(name) : manager->getNonSafe(name);
    }
    // The new animation is shown only with loadNow, only when it exists, and only when there is no
    // sprite yet or the state is the current one. So setResourceName swaps only the visible
    // animation.
    if (!loadNow || !animation || (m_sprite != nullptr && state != m_state)) {
        return;
    }
    if (m_sprite != nullptr) {
        m_sprite->setResource(animation, m_loadParams);
    } else {
        m_sprite = makeSprite(animation);
        add(m_sprite);
    }
    // A new or re-skinned sprite takes the button's opacity and palette.
    m_sprite->setOpacity(m_opacity);
    button_logic::applyPalette(m_sprite, m_paletteName);
}

void WrappingNewButton::setResourceName(std::string const& name)
{
    setResourceName(name, NewButton::ms_stateSuffixes);
}

void WrappingNewButton::setResourceName(std::string const& name, char const* const* suffixes)
{
    m_resourceName = name;
    for (unsigned s = 0; s < ButtonState::COUNT; ++s) {
        mapStateToAnim(static_cast<ButtonState::Type>(s), suffixes[s], true, s == ButtonState::UP);
    }
}

void WrappingNewButton::setPaletteName(std::string const& name)
{
    m_paletteName = name;
    // The palette takes effect through a full reload of every state's animation.
    setResourceName(m_resourceName);
}

void WrappingNewButton::showAnimation(ButtonState::Type state)
{
    if (m_sprite != nullptr) {
        m_sprite->setResource(m_anims[state], m_loadParams);
    }
}

bool WrappingNewButton::isSpriteAnimating() const
{
    // Counts as animating only when playing and not paused; a paused animation counts as stopped.
    return m_sprite != nullptr &&
           (m_sprite->getAnimationFlags() & (NewSpriteObject::ANIM_PLAYING | NewSpriteObject::ANIM_PAUSED)) ==
               NewSpriteObject::ANIM_PLAYING;
}

// Unlike the menu button, every entry starts the sprite's animation, announced or not.
void WrappingNewButton::setState(ButtonState::Type state, bool send)
{
    struct Access {
        WrappingNewButton* b;
        bool has(ButtonState::Type s) const { return s < ButtonState::COUNT && b->m_sprite != nullptr && b->m_anims[s]; }
        void show(ButtonState::Type s) const { b->showAnimation(s); }
        NewSpriteObject* sprite() const { return b->m_sprite; }
        void applyPalette() const { button_logic::applyPalette(b->m_sprite, b->m_paletteName); }
        void clearDrawn() const { b->m_drawnSinceStateChange = false; }
    };
    button_logic::enterState(*this, m_state, state, send, true, Access{this});
}

void WrappingNewButton::sendEvent(bool send, ButtonState::Type previous)
{
    if (!send) {
        return;
    }
    m_event.state = m_state;
    m_event.previousState = previous;
    Sender<ButtonEvent>::send(m_event);
}

void WrappingNewButton::update()
{
    // The watch detects whether a listener reacting to the sent event destroyed this button, so no
    // member is touched afterwards.
    Watch watch(this);
    // GO_UP or GO_DOWN ends once there is no sprite, or once its animation has stopped after at
    // least one render, so the final frame is drawn before the event.
    if ((m_sprite == nullptr || (!isSpriteAnimating() && m_drawnSinceStateChange)) &&
        (m_state == ButtonState::GO_UP || m_state == ButtonState::GO_DOWN)) {
        setState(m_state == ButtonState::GO_UP ? ButtonState::UP : ButtonState::DOWN, true);
        if (watch.gone()) {
            return;
        }
    }
    if (m_targetSprite != nullptr) {
        button_logic::fadeOverlay(*m_targetSprite, m_targetFadeStep, m_targetMaxOpacity);
    }
    // INTRO ends without an event when its animation stops.
    if (m_state == ButtonState::INTRO && m_sprite != nullptr && !isSpriteAnimating()) {
        setState(ButtonState::UP, false);
    }
}

void WrappingNewButton::render() { m_drawnSinceStateChange = true; }

void WrappingNewButton::setEnabled(bool enabled)
{
    Object::setEnabled(enabled);
    // Enabling always returns to UP and disabling to DISABLED_UP, both without events, so a held
    // press is dropped.
    if (enabled && m_state != ButtonState::UP) {
        setState(ButtonState::UP, false);
    } else if (!enabled && m_state != ButtonState::DISABLED_UP) {
        setState(ButtonState::DISABLED_UP, false);
    }
    if (m_sprite != nullptr) {
        // Enabled gives the sprite 0x7FFF and disabled gives m_disabledColor; this touches the
        // sprite's color only, not the object's.
        m_sprite->setColor(enabled ? 0x7FFF : m_disabledColor);
    }
}

void WrappingNewButton::touch(InputEvent const&)
{
    button_logic::touch(*this, 0, [] { return false; });
}

bool WrappingNewButton::checkTouching(InputEvent const& event, bool allowed) const
{
    // A lifted stylus touches nothing: its position is not a touch.
    if (!allowed || !event.touching) {
        return false;
    }
    // Stylus pixels become 20.12 fixed point, so x 100 becomes 409600, before the camera maps them
    // into the wrapping world.
    basic_uVector<int> const screen(static_cast<int>(event.touchX) << 12, static_cast<int>(event.touchY) << 12, 0);
    basic_uVector<int> const world = game::WrapAreaSpriteObject::getWrappingTouchPos(getCameraIndex(), screen);
    basic_sBox<int> const box = getTouchBox();
    // All three axes must fall inside the box in whole pixels.
    return inWholePixels(world.x, box.minX, box.maxX) && inWholePixels(world.y, box.minY, box.maxY) &&
           inWholePixels(world.z, box.minZ, box.maxZ);
}

void WrappingNewButton::target()
{
    Component::target();
    // The highlight animation restarts only when the shared logic reports that the overlay began
    // showing.
    if (m_targetSprite != nullptr &&
        button_logic::showOverlay(*this, *m_targetSprite, m_targetFadeStep, m_targetFadeRate)) {
        m_targetSprite->playAnim(false, false);
    }
}

void WrappingNewButton::untarget()
{
    Component::untarget();
    if (m_targetSprite != nullptr) {
        button_logic::hideOverlay(*this, *m_targetSprite, m_targetFadeStep, m_targetFadeRate);
    }
}

void WrappingNewButton::setId(unsigned id)
{
    Component::setId(id);
    // Keeps the stored event's id in step, so later events carry the new id.
    m_event.id = id;
}

basic_sBox<int> const& WrappingNewButton::getBoundingBox() const
{
    // An explicit box, or a missing sprite, returns the stored box unchanged.
    if (m_hasExplicitBox || m_sprite == nullptr) {
        return m_boundingBox;
    }
    // Otherwise the box is recomputed on every call from the sprite and flipped about the sprite
    // center on each mirrored axis, so hits follow the drawn image.
    m_boundingBox = m_sprite->getBoundingBox();
    BillboardNewSprite const* billboard = m_sprite->getSprite();
    if (billboard != nullptr) {
        if ((billboard->m_flags & NewSprite::FLAG_MIRROR_X) != 0) {
            button_logic::mirrorRange(m_boundingBox.minX, m_boundingBox.maxX, billboard->m_center.x);
        }
        if ((billboard->m_flags & NewSprite::FLAG_MIRROR_Y) != 0) {
            button_logic::mirrorRange(m_boundingBox.minY, m_boundingBox.maxY, billboard->m_center.y);
        }
    }
    return m_boundingBox;
}

basic_sBox<int> const& WrappingNewButton::getBoundingBox()
{
    // The non-const overload forwards to the const one and shares its stored box.
    return static_cast<WrappingNewButton const*>(this)->getBoundingBox();
}

basic_sBox<int> WrappingNewButton::getAbsBoundingBox() const
{
    if (m_hasExplicitBox || m_sprite == nullptr) {
        // Without a sprite, or with an explicit box, the base object's box is used; otherwise the
        // sprite box is placed with the sprite pivot, its scale and the absolute position.
        return Object::getAbsBoundingBox();
    }
    return placeBox(getBoundingBox(), pivotOf(m_sprite), getScale(), getAbsPosition());
}

void WrappingNewButton::setBoundingBox(basic_sBox<int> const& box)
{
    // Once set, the explicit box takes precedence over the sprite's for the rest of the button's
    // life.
    m_hasExplicitBox = true;
    Object::setBoundingBox(box);
}

basic_sVector<int> const& WrappingNewButton::getScale() const
{
    // 4096 is 1.0 in 20.12, the scale reported when there is no sprite.
    static basic_sVector<int> const ones(4096, 4096, 4096);
    return m_sprite != nullptr ? m_sprite->getScale() : ones;
}

void WrappingNewButton::setScale(basic_sVector<int> const& scale)
{
    // Without a sprite the scale is dropped, and getScale keeps returning ones.
    if (m_sprite != nullptr) {
        m_sprite->setScale(scale);
    }
}

void WrappingNewButton::setColor(unsigned short color)
{
    // Both the object and its sprite take the color.
    Object::setColor(color);
    if (m_sprite != nullptr) {
        m_sprite->setColor(color);
    }
}

void WrappingNewButton::setOpacity(int opacity)
{
    // Both the object and its sprite take the opacity, so a later sprite made by mapStateToAnim
    // copies it.
    Object::setOpacity(opacity);
    if (m_sprite != nullptr) {
        m_sprite->setOpacity(opacity);
    }
}

std::string WrappingNewButton::toString() const
{
    // A state outside the name table prints as UNKNOWN.
    char const* name = m_state < ButtonState::COUNT ? ButtonState::getName(m_state) : "UNKNOWN";
    return Component::toString() + "::<Button:" + " [state=" + name + "]>";
}

}  // namespace dslib
