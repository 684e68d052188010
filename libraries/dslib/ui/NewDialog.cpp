/*
 * A window built on a bordered panel, with a title strip, close and minimise buttons, a content
 * panel and a lock layer held as member parts. init lays the parts out from the window's bounding
 * box and adds each one only once, and setBoundingBox runs it again. Releases of the close and
 * minimise buttons move the window into transitional states, which setState resolves at once to
 * their end states, sending a DialogEvent when asked. Children added from outside go into the
 * content panel, so hiding the content on minimise hides them too. Coordinates are 20.12 fixed
 * point, and px and fx convert to and from whole pixels.
 */
#include "dslib/ui/NewDialog.h"

#include <cstdint>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/InputEvent.h"

namespace dslib {

namespace {

// Example: fx(20) is 81920, and px(81920) is 20.
int px(int v) { return v >> 12; }
// Shifting through unsigned keeps the left shift of a negative pixel count defined.
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }
// Adds through unsigned, so an overflowing sum wraps instead of being signed overflow.
int plus(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// True only when the screen set exists and reports a rotated layout, and the centring methods then
// swap width and height.
bool screensTurned() { return theDSLib.m_pScreens != nullptr && theDSLib.m_pScreens->m_rotatedLayout != 0; }

}  // namespace

char const* DialogState::getName(Type state) {
    static char const* const names[] = {"MAXIMIZED", "MINIMIZED", "MAXIMIZING", "MINIMIZING", "CLOSING", "CLOSED"};
    // Any value past CLOSED gives "Unknown", so the table's order has to follow DialogState.
    return state <= CLOSED ? names[state] : "Unknown";
}

NewDialog::TitleButton::TitleButton(unsigned id) : Button(id, nullptr, false) { m_flags |= FLAG_NOT_QUEUED; }

NewDialog::TitleButton::~TitleButton() = default;

// The event of a release carries no touch point: moving by it would throw the window to the corner.
void NewDialog::TitleButton::dragging(InputEvent const& event, Object*) {
    if (m_pParent == nullptr || !event.touching || !event.lastTouching) {
        return;
    }
    // The strip moves its parent window, not itself, by the touch delta, and the window keeps its
    // z.
    basic_sVector<int> const& at = m_pParent->getPosition();
    basic_sVector<int> const delta = event.getTouchDelta();
    m_pParent->setPosition(basic_sVector<int>(plus(at.x, delta.x), plus(at.y, delta.y), at.z));
}

// The title extent starts with a negative x, so init stretches the strip to the window's right
// edge, and its y puts the strip's bottom at 20 pixels. The lock is ranked at priority 0, below
// the content at 1.
NewDialog::NewDialog(unsigned id, std::string const& resource, std::string const& minimizeResource,
                     std::string const& closeResource, bool draggable)
    : NewBorderPanel(id, resource),
      m_content(0),
      m_lock(Lock::GREY_OUT_NONE),
      m_titleOffset(0, 0, 0),
      m_titleExtent(-4096, fx(20), 0),
      m_titleButton(TITLE_BUTTON_ID),
      m_minimizeButton(MINIMIZE_BUTTON_ID, minimizeResource, true),
      m_closeButton(CLOSE_BUTTON_ID, closeResource, true) {
    if (draggable) {
        m_titleButton.raiseFlags(FLAG_DRAGGABLE);
    } else {
        // A window that cannot be dragged also clears any drag already marked on the strip.
        m_titleButton.lowerFlags(FLAG_DRAGGABLE | FLAG_DRAGGING | FLAG_WAS_DRAGGING);
    }
    m_lock.setPriority(0);
    m_content.setPriority(1);
    // The parts are added by init only after every member is built, and FLAG_NOT_QUEUED is cleared
    // on the window after that.
    init();
    m_flags &= ~FLAG_NOT_QUEUED;
}

NewDialog::NewDialog(unsigned id, std::string const& resource, bool draggable)
    : NewDialog(id, resource, "", "", draggable) {
    // Empty resources are passed for both buttons, and the content is then marked FLAG_NOT_QUEUED.
    m_content.raiseFlags(FLAG_NOT_QUEUED);
}

// The parts are members: each leaves the window's children as it is destroyed (close button,
// minimise button, title button, lock, content).
NewDialog::~NewDialog() = default;

bool NewDialog::instanceOf(unsigned id) const {
    // Dialog and panel class ids are answered here, and every other id goes straight to Component.
    return id == CLASS_DIALOG || id == CLASS_PANEL || Component::instanceOf(id);
}

bool NewDialog::isOwnPart(Object const* child) const {
    // Used by add and remove to tell the window's own parts from children that belong in the
    // content.
    return child == &m_content || child == &m_lock || child == &m_titleButton || child == &m_minimizeButton ||
           child == &m_closeButton;
}

void NewDialog::init() {
    // Lock setup runs only while the lock has no parent, so a later layout from setBoundingBox
    // keeps the grey-out settings already chosen.
    if (m_lock.getParent() == nullptr) {
        add(&m_lock);
        m_greyOutColor = 0x2D6B;
        m_greyOutOn = false;
        m_greyOutAlpha = 20;
        m_lock.lowerFlags(FLAG_TOUCH_MASK);
        m_locked = false;
    }

    // The strip's left and top are the box corner plus the title offset, and its right and bottom
    // are the extent, or the box edge where the extent is negative. Example: a box 200 by 150
    // pixels at the origin, with the default extent, gives a strip from (0,0) to (200,20).
    basic_sBox<int> const box = getBoundingBox();
    int const left = px(box.minX) + px(m_titleOffset.x);
    int const top = px(box.minY) + px(m_titleOffset.y);
    int const right = m_titleExtent.x < 0 ? px(box.maxX) : px(m_titleExtent.x);
    int const bottom = m_titleExtent.y < 0 ? px(box.maxY) : px(m_titleExtent.y);
    m_titleButton.setBoundingBox(basic_sBox<int>(fx(left), fx(top), 0, fx(right), fx(bottom), 0));
    if (m_titleButton.getParent() == nullptr) {
        add(&m_titleButton);
        m_titleButton.subscribe(this);
    }

    // The content sits under the strip at (left, bottom) and takes the window box with maxY cut by
    // the strip height. The example above places it at (0,20) with a height of 130.
    m_content.setPosition(basic_sVector<int>(fx(left), fx(bottom), 0));
    m_content.setBoundingBox(basic_sBox<int>(box.minX, box.minY, box.minZ, box.maxX,
                                             static_cast<int>(static_cast<uint32_t>(box.maxY) -
                                                              static_cast<uint32_t>(fx(bottom - top))),
                                             box.maxZ));
    if (m_content.getParent() == nullptr) {
        add(&m_content);
    }

    // The close button is aligned to the right edge using its own width, one pixel below the top.
    // A 16-pixel button in a 200-wide box at x 0 lands at x 184.
    basic_sBox<int> const& closeBox = m_closeButton.getBoundingBox();
    int const closeWidth = px(closeBox.maxX) - px(closeBox.minX);
    basic_sVector<int> const closeAt(fx(px(box.maxX) - closeWidth), fx(px(box.minY) + 1), fx(px(box.minZ)));
    m_closeButton.setPosition(closeAt);
    if (m_closeButton.getParent() == nullptr) {
        add(&m_closeButton);
        m_closeButton.subscribe(this);
    }

    basic_sBox<int> const& corner = m_closeButton.getBoundingBox();
    // The minimise button goes at the close button's position plus the min corner of the close
    // button's box.
    m_minimizeButton.setPosition(basic_sVector<int>(plus(closeAt.x, corner.minX), plus(closeAt.y, corner.minY),
                                                    plus(closeAt.z, corner.minZ)));
    if (m_minimizeButton.getParent() == nullptr) {
        add(&m_minimizeButton);
        m_minimizeButton.subscribe(this);
    }

    // Each layout ends at MAXIMIZED without an event, so the content is shown again even if the
    // window had been minimised.
    setState(DialogState::MAXIMIZED, false);
}

// The state's visibility and touch settings are applied first, and a transitional state is then
// resolved by recursing into its end state, so m_state never stays transitional after this call.
void NewDialog::setState(DialogState::Type state, bool send) {
    m_state = state;
    switch (state) {
    case DialogState::MAXIMIZED:
        m_content.setVisible(true);
        m_content.setActive(true);
        m_content.raiseFlags(FLAG_TOUCHABLE);
        // The lock takes touches only while locked, and otherwise every touch flag is dropped from
        // it.
        if (m_locked) {
            m_lock.raiseFlags(FLAG_TOUCHABLE);
        } else {
            m_lock.lowerFlags(FLAG_TOUCH_MASK);
        }
        break;
    case DialogState::MINIMIZING:
    case DialogState::CLOSING:
        m_content.setVisible(false);
        m_content.setActive(false);
        m_content.lowerFlags(FLAG_TOUCH_MASK);
        m_lock.lowerFlags(FLAG_TOUCH_MASK);
        break;
    case DialogState::CLOSED:
        // MAXIMIZED only touches the content and the lock, so it never shows a CLOSED window
        // again.
        setVisible(false);
        setActive(false);
        m_flags &= ~FLAG_TOUCH_MASK;
        break;
    default:
        break;
    }

    switch (state) {
    // End-state events go out only from this switch, so a direct call to MAXIMIZED or MINIMIZED
    // sends none. A close sends its event from the CLOSED case that the recursion reaches.
    case DialogState::MAXIMIZING:
        setState(DialogState::MAXIMIZED, send);
        if (send) {
            sendState(DialogState::MAXIMIZED);
        }
        break;
    case DialogState::MINIMIZING:
        setState(DialogState::MINIMIZED, send);
        if (send) {
            sendState(DialogState::MINIMIZED);
        }
        break;
    case DialogState::CLOSING:
        setState(DialogState::CLOSED, send);
        break;
    case DialogState::CLOSED:
        if (send) {
            sendState(DialogState::CLOSED);
        }
        break;
    default:
        break;
    }
}

void NewDialog::sendState(DialogState::Type state) {
    // The state is narrowed to a byte in the event.
    Sender<DialogEvent>::send(DialogEvent{this, m_id, static_cast<uint8_t>(state)});
}

void NewDialog::update() {
    // Moves any transitional state in m_state to its end state, with events.
    switch (m_state) {
    case DialogState::MAXIMIZING:
        setState(DialogState::MAXIMIZED, true);
        break;
    case DialogState::MINIMIZING:
        setState(DialogState::MINIMIZED, true);
        break;
    case DialogState::CLOSING:
        setState(DialogState::CLOSED, true);
        break;
    default:
        break;
    }
}

void NewDialog::receive(Event<ButtonEvent> const& event) {
    ButtonEvent const& e = *event.data;
    // Only a button reaching UP, a release, acts here. The transitions started here pass send as
    // false, so they send no DialogEvent.
    if (e.state != ButtonState::UP) {
        return;
    }
    if (e.id == CLOSE_BUTTON_ID) {
        setState(DialogState::CLOSING, false);
    } else if (e.id == MINIMIZE_BUTTON_ID) {
        // Minimise toggles between maximised and minimised, and a press in any other state is
        // ignored.
        if (m_state == DialogState::MAXIMIZED) {
            setState(DialogState::MINIMIZING, false);
        } else if (m_state == DialogState::MINIMIZED) {
            setState(DialogState::MAXIMIZING, false);
        }
    }
}

void NewDialog::add(Object* child) {
    // Only the window's own parts hang directly on it, and any other child goes into the content
    // panel.
    if (isOwnPart(child)) {
        Object::add(child);
    } else {
        m_content.add(child);
    }
}

// Whatever hangs in the window itself (its parts, the border's sections, a derived window's own
// children) leaves the window, not the content: otherwise a dying child would stay in the list.
void NewDialog::remove(Object* child) {
    if (child != nullptr && (isOwnPart(child) || child->getParent() == this)) {
        Object::remove(child);
    } else {
        m_content.remove(child);
    }
}

// Only the content is emptied, so the window's parts stay.
void NewDialog::clear() { m_content.clear(); }

void NewDialog::render() {
    // The window greys out only while it is locked with grey-out on, and the render depth moves
    // one step before the grey layer is drawn.
    if (m_locked && m_greyOutOn) {
        Camera3D::ms_renderDepth += Camera3D::ms_renderDepthStep;
        Lock::greyOut(m_greyOutColor, m_greyOutAlpha);
    }
}

void NewDialog::setPosition(basic_sVector<int> const& position) {
    Object::setPosition(position);
    if (!m_keepOnScreen) {
        return;
    }
    // The box is read after the first move, so it already holds the new position. A box past the
    // left or top edge snaps that coordinate to 0, and one past the right or bottom edge is pulled
    // back by its size. A 100-pixel-wide box with maxX beyond LCD_WIDTH gets x = LCD_WIDTH - 100.
    basic_sBox<int> const box = getAbsBoundingBox();
    basic_sVector<int> corrected = position;
    if (box.minX < 0) {
        corrected.x = 0;
    } else if (px(box.maxX) > LCD_WIDTH) {
        corrected.x = fx(LCD_WIDTH - (px(box.maxX) - px(box.minX)));
    }
    if (box.minY < 0) {
        corrected.y = 0;
    } else if (px(box.maxY) > LCD_HEIGHT) {
        corrected.y = fx(LCD_HEIGHT - (px(box.maxY) - px(box.minY)));
    }
    Object::setPosition(corrected);
}

void NewDialog::setBoundingBox(basic_sBox<int> const& box) {
    NewBorderPanel::setBoundingBox(box);
    // Any new box lays out every part again, which also resets the window to MAXIMIZED.
    init();
}

void NewDialog::setHorCentered() {
    // With the screens turned, horizontal centring uses the half height. The box width is halved
    // and cut to pixels, so a 100-pixel box gets x = half - 50, while y is cut to whole pixels and
    // z becomes 0.
    int const half = screensTurned() ? LCD_HEIGHT_HALF : LCD_WIDTH_HALF;
    basic_sBox<int> const& box = getBoundingBox();
    int const x = half - (box.maxX - box.minX) / 2 / 4096;
    setPosition(basic_sVector<int>(fx(x), fx(px(m_position.y)), 0));
}

void NewDialog::setVertCentered() {
    // Vertical centring likewise swaps in the half width when the screens are turned.
    int const half = screensTurned() ? LCD_WIDTH_HALF : LCD_HEIGHT_HALF;
    basic_sBox<int> const& box = getBoundingBox();
    int const y = half - (box.maxY - box.minY) / 2 / 4096;
    setPosition(basic_sVector<int>(fx(px(m_position.x)), fx(y), 0));
}

// The window ignores drag callbacks of its own, and dragging is done by the title strip moving its
// parent.
void NewDialog::startDragging(InputEvent const&) {}

void NewDialog::dragging(InputEvent const&, Object*) {}

void NewDialog::endDragging(InputEvent const&, Object*) {}

std::string NewDialog::toString() const {
    // The dialog's text is built on Panel's string, and a drag in progress or a lock is added to
    // it.
    std::string text = Panel::toString() + "::<NewDialog:" + " [state=" + DialogState::getName(m_state) + "]";
    if ((m_flags & FLAG_DRAGGING) != 0) {
        text += " dragging";
    }
    return text + (m_locked ? " locked>" : ">");
}

}  // namespace dslib
