/*
 * Drives a button that shows one sprite animation per state and reports each state change to its
 * subscribers as a ButtonEvent. setState does most of the work: it sends the event, shows the
 * state's animation or a fallback, and restarts playback. update() completes GO_UP and GO_DOWN
 * once the sprite stops and advances the overlay fade. target() and untarget() fade the optional
 * overlay sprite in and out through button_logic. A Watch guards each send, because a listener may
 * delete the button.
 */
#include "dslib/ui/Button.h"

#include "dslib/gfx/BillBoardSprite.h"
#include "dslib/scene/SpriteObject.h"
#include "dslib/ui/ButtonLogic.h"

namespace dslib {

namespace {

unsigned short const UNTINTED = 0x7FFF;
unsigned short const DISABLED_TINT = 0x4210;

}  // namespace

// A sub-engine button is always built with engine false; otherwise it follows the shared
// main-engine flag. The overlay is created only when the main sprite's set holds the animation
// mapped to TARGET.
Button::Button(unsigned id, SpriteAnimset const* set, bool subEngine)
    : Component(id), m_event{this, 0, id, ButtonState::UP, ButtonState::UP} {
    if (set != nullptr) {
        bool const engine = subEngine ? false : Component::ms_mainEngine;
        m_pSprite = new SpriteObject(set, 0, engine);
        if (hasAnimation(ButtonState::TARGET)) {
            m_pTargetSprite = new SpriteObject(set, m_stateAnimations[ButtonState::TARGET], engine);
        }
    }
    init();
}

Button::~Button() {
    // Both fields are cleared before either delete, so any call back into this button during
    // destruction finds null and takes the no-sprite paths.
    SpriteObject* const overlay = m_pTargetSprite;
    SpriteObject* const sprite = m_pSprite;
    m_pTargetSprite = nullptr;
    m_pSprite = nullptr;
    delete overlay;
    delete sprite;
}

void Button::init() {
    // A step of 0 means no fade is running. At a rate of 205 per update, a fade-in from 0 reaches
    // the maximum of 2048 on the tenth update, because 2050 is clamped.
    m_fadeStep = 0;
    m_fadeMax = 2048;
    m_fadeRate = 205;
    m_hotKeys = 0;
    m_targetKeys = 0;
    m_ownBox = false;
    if (m_pSprite != nullptr) {
        add(m_pSprite);
    }
    if (m_pTargetSprite != nullptr) {
        m_pTargetSprite->setPriority(1);
        m_pTargetSprite->setOpacity(0);
        m_pTargetSprite->setVisible(false);
        add(m_pTargetSprite);
    }
    m_event.button = this;
    m_event.reserved = 0;
    m_event.id = m_id;
    // Shows the UP animation without notifying anyone.
    setState(ButtonState::UP, false);
}

bool Button::instanceOf(unsigned id) const { return id == CLASS_BUTTON || Component::instanceOf(id); }

Sprite* Button::sprite() const { return m_pSprite != nullptr ? m_pSprite->getSprite() : nullptr; }

unsigned Button::getStateAnimation(ButtonState::Type state) const {
    // Only states up to TARGET have an animation slot; any later state reads as animation 0.
    return state <= ButtonState::TARGET ? m_stateAnimations[state] : 0;
}

bool Button::hasAnimation(ButtonState::Type state) const {
    return state <= ButtonState::TARGET && sprite() != nullptr && sprite()->hasAnimation(m_stateAnimations[state]);
}

void Button::showAnimation(ButtonState::Type state) {
    if (sprite() != nullptr && state <= ButtonState::TARGET) {
        sprite()->setAnimation(m_stateAnimations[state]);
    }
}

void Button::setState(ButtonState::Type state, bool send) {
    // A listener may destroy the button: nothing of it is touched after a delivery that did.
    Watch watch(this);
    ButtonState::Type const previous = m_state;
    m_state = state;
    if (send) {
        m_event.id = m_id;
        m_event.state = state;
        m_event.previousState = previous;
        Sender<ButtonEvent>::send(m_event);
        if (watch.gone()) {
            return;
        }
    }
    // Without its own animation, DOWN and DISABLED_UP borrow UP. A GO state jumps straight to its
    // end state with the same send flag, so listeners get a second event. DISABLED_DOWN tries
    // DISABLED_UP, then DOWN, then UP. UP returns before play.
    if (hasAnimation(state)) {
        showAnimation(state);
    } else {
        switch (state) {
        case ButtonState::UP:
            return;
        case ButtonState::DOWN:
        case ButtonState::DISABLED_UP:
            if (sprite() == nullptr) {
                return;
            }
            showAnimation(ButtonState::UP);
            break;
        case ButtonState::GO_UP:
        case ButtonState::GO_DOWN:
            // For example, GO_DOWN with no animation and send true first announces GO_DOWN, then
            // announces DOWN through this call.
            setState(state == ButtonState::GO_UP ? ButtonState::UP : ButtonState::DOWN, send);
            if (watch.gone()) {
                return;
            }
            break;
        case ButtonState::DISABLED_DOWN:
            if (sprite() == nullptr) {
                return;
            }
            showAnimation(hasAnimation(ButtonState::DISABLED_UP) ? ButtonState::DISABLED_UP
                          : hasAnimation(ButtonState::DOWN)      ? ButtonState::DOWN
                                                                 : ButtonState::UP);
            break;
        default:
            break;
        }
    }
    // Restarts whatever animation was chosen. After the recursive call this runs a second time.
    if (sprite() != nullptr) {
        sprite()->play(false);
    }
}

void Button::mapStateToAnimAndUpdate(ButtonState::Type state, unsigned animation) {
    if (state > ButtonState::TARGET) {
        return;
    }
    // The index is stored in 16 bits. The display is refreshed only when the current state is
    // remapped to an animation that exists.
    m_stateAnimations[state] = static_cast<uint16_t>(animation);
    if (state == m_state && hasAnimation(state)) {
        showAnimation(state);
        sprite()->play(false);
    }
}

void Button::update() {
    Watch watch(this);
    // A button with no sprite counts as stopped, so its GO states finish on the next update.
    if (sprite() == nullptr || (sprite()->getPlayFlags() & Sprite::PLAY_STOPPED) != 0) {
        if (m_state == ButtonState::GO_UP) {
            setState(ButtonState::UP, true);
        } else if (m_state == ButtonState::GO_DOWN) {
            setState(ButtonState::DOWN, true);
        }
        if (watch.gone()) {
            return;
        }
    }
    if (m_pTargetSprite != nullptr) {
        button_logic::fadeOverlay(*m_pTargetSprite, m_fadeStep, m_fadeMax);
    }
}

void Button::setEnabled(bool enabled) {
    Object::setEnabled(enabled);
    Watch watch(this);
    // On enabling, the button returns to UP and loses its tint. On disabling, it is tinted only
    // when it has no DISABLED_UP animation of its own.
    if (enabled && m_state != ButtonState::UP) {
        setState(ButtonState::UP, true);
        if (!watch.gone() && m_pSprite != nullptr) {
            m_pSprite->setColor(UNTINTED);
        }
    } else if (!enabled && m_state != ButtonState::DISABLED_UP) {
        setState(ButtonState::DISABLED_UP, true);
        if (!watch.gone() && m_pSprite != nullptr && !hasAnimation(ButtonState::DISABLED_UP)) {
            m_pSprite->setColor(DISABLED_TINT);
        }
    }
}

void Button::touch(InputEvent const&) {
    button_logic::touch(*this, m_targetKeys, [] { return false; });
}

// When allowed is false, neither touch nor keys count.
bool Button::checkTouching(InputEvent const& event, bool allowed) const {
    if (!allowed) {
        return false;
    }
    return Component::checkTouching(event, true) || button_logic::keysPress(*this, m_targetKeys, m_hotKeys, event);
}

void Button::target() {
    Component::target();
    // The overlay restarts from opacity 0 on each targeting. Its animation plays only when
    // showOverlay accepted, which needs the button to be visible.
    if (m_pTargetSprite != nullptr && button_logic::showOverlay(*this, *m_pTargetSprite, m_fadeStep, m_fadeRate) &&
        m_pTargetSprite->getSprite() != nullptr) {
        m_pTargetSprite->getSprite()->play(false);
    }
}

void Button::untarget() {
    Component::untarget();
    if (m_pTargetSprite != nullptr) {
        button_logic::hideOverlay(*this, *m_pTargetSprite, m_fadeStep, m_fadeRate);
    }
}

basic_sBox<int> const& Button::getBoundingBox() const {
    // Once setBoundingBox has been called, the stored box wins. Until then the box follows the
    // sprite.
    return m_ownBox || m_pSprite == nullptr ? m_boundingBox : m_pSprite->getBoundingBox();
}

void Button::setBoundingBox(basic_sBox<int> const& box) {
    m_ownBox = true;
    Object::setBoundingBox(box);
}

basic_sVector<int> const& Button::getScale() const {
    return m_pSprite != nullptr ? m_pSprite->getScale() : Object::getScale();
}

// The scale is kept only in the sprite, which getScale reads back.
void Button::setScale(basic_sVector<int> const& scale) {
    if (m_pSprite != nullptr) {
        m_pSprite->setScale(scale);
    }
}

void Button::setColor(unsigned short color) {
    Object::setColor(color);
    if (m_pSprite != nullptr) {
        m_pSprite->setColor(color);
    }
}

void Button::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    if (m_pSprite != nullptr) {
        m_pSprite->setOpacity(opacity);
    }
}

std::string Button::toString() const {
    return Component::toString() + "::<Button:" + " [state=" + ButtonState::getName(m_state) + "]>";
}

}  // namespace dslib
