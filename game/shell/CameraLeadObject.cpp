/*
 * Moves the camera's lead marker along x. updateInput turns each touch or key event into input
 * flags, and updateButtonInput does the same for the HUD pan buttons; while a HUD button is held,
 * updateInput ignores events. Each update clamps or wraps the position into the room, maps the
 * flags to a direction, and sets an x velocity of direction times m_speed. Positions are 20.12
 * fixed point and are shifted by 12 to get pixels. render draws the sprite at the camera's wrapped
 * position before the base class renders.
 */
#include "game/shell/CameraLeadObject.h"

#include <cstdlib>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/Camera3D.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/input/Input.h"
#include "dslib/input/InputEvent.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "game/util/LevelUtils.h"

namespace game {

namespace {

// The handheld's direction-key bits: the tablet maps its pan keys onto other bits.
constexpr uint16_t kKeyRight = 0x10;
constexpr uint16_t kKeyLeft = 0x20;
constexpr uint16_t kTabletKeyRight = 0x40;
constexpr uint16_t kTabletKeyLeft = 0x80;

dslib::Ref<dslib::NewSpriteObject> makeSprite(const dslib::ResourceRef<dslib::ResourceData, 0>& resource)
{
    return dslib::Ref<dslib::NewSpriteObject>(
        new dslib::NewSpriteObject(resource, dslib::NewSpriteObject::TYPE_BILLBOARD, true));
}

dslib::ResourceRef<dslib::ResourceData, 0> fetch(const std::string& name, bool fallBack)
{
    dslib::ResourceManager* resources = theDSLib.m_pResourceManager;
    if (resources == nullptr) return dslib::ResourceRef<dslib::ResourceData, 0>();
    return fallBack ? resources->get(name) : resources->getNonSafe(name);
}

}  // namespace

CameraLeadObject::CameraLeadObject(int speed, int areaWidth, bool isWrapping, int cameraIndex)
    : m_speed(speed), m_areaWidth(areaWidth), m_isWrapping(isWrapping)
{
    // The rooms' marker is built hidden.
    m_sprite = makeSprite(fetch("Tools/broken", false));
    initCommon(cameraIndex);
    setVisible(false);
}

CameraLeadObject::CameraLeadObject(const std::string& spriteName, int speed, int areaWidth, bool isWrapping,
                                   int cameraIndex)
    : m_speed(speed), m_areaWidth(areaWidth), m_isWrapping(isWrapping)
{
    m_sprite = makeSprite(fetch(spriteName, true));
    initCommon(cameraIndex);
}

// The sprite goes with its handle while it is still this object's child: it leaves us on the way.
CameraLeadObject::~CameraLeadObject() = default;

void CameraLeadObject::initCommon(int cameraIndex)
{
    setCameraIndices(cameraIndex, cameraIndex);
    setPriority(100);
    if (m_sprite) {
        // The object takes its bounding box from the sprite and holds the sprite as a child.
        setBoundingBox(m_sprite->getBoundingBox());
        m_sprite->setCameraIndices(cameraIndex, cameraIndex);
        add(m_sprite.get());
    }
}

bool CameraLeadObject::instanceOf(unsigned id) const
{
    return id == CLASS_ID || GameObject::instanceOf(id);
}

void CameraLeadObject::setDragThreshold(int pixels)
{
    // A negative threshold is taken as its size (-8 becomes 8), and any drag in progress is
    // dropped.
    m_dragThreshold = pixels < 0 ? -pixels : pixels;
    resetDragInput();
}

void CameraLeadObject::resetDragInput()
{
    // Only the drag bit is cleared; key and HUD bits are kept.
    m_inputFlags &= static_cast<uint8_t>(~INPUT_DRAG);
    m_dragDelta = 0;
    m_dragStart = dslib::basic_sVector<int>();
}

bool CameraLeadObject::isAllowedToMove() const
{
    const dslib::Input* input = theDSLib.m_pInput;
    return m_isMovementEnabled && input != nullptr &&
           (input->isEnabled(dslib::ALL_SOURCES, dslib::TOUCH) || input->isEnabled(dslib::ALL_SOURCES, dslib::KEYS));
}

int CameraLeadObject::getDirVal() const
{
    return m_dir == DIR_LEFT ? -1 : m_dir == DIR_RIGHT ? 1 : 0;
}

void CameraLeadObject::updateInput(const dslib::InputEvent& event)
{
    // Returns before the flags are cleared, so the HUD button's direction survives touch and key
    // events.
    if ((m_inputFlags & INPUT_HUD_HELD) != 0) return;
    // Flags are rebuilt from each event, so releasing a key stops the movement.
    m_inputFlags = 0;
    if (!isAllowedToMove()) {
        resetDragInput();
        return;
    }
    if (event.touching && !event.lastTouching) {
        m_dragStart = event.getTouchPos();
    } else if (event.touching) {
        // Example: a touch that started at pixel x 100 and is now at 88 gives -12; with the
        // default threshold 10 the drag counts and the marker moves left.
        m_dragDelta = int(event.touchX) - (m_dragStart.x >> 12);
        if (std::abs(m_dragDelta) >= m_dragThreshold) m_inputFlags |= INPUT_DRAG;
    } else if (event.lastTouching) {
        resetDragInput();
    } else if (g_isPimlox) {
        if (event.keys & kTabletKeyLeft) {
            m_inputFlags |= INPUT_LEFT;
        } else if (event.keys & kTabletKeyRight) {
            m_inputFlags |= INPUT_RIGHT;
        }
    } else if (event.keys & kKeyLeft) {
        m_inputFlags |= INPUT_LEFT;
    } else if (event.keys & kKeyRight) {
        m_inputFlags |= INPUT_RIGHT;
    }
}

bool CameraLeadObject::updateButtonInput(VirtualButton button, dslib::ButtonState::Type state)
{
    if (!isAllowedToMove()) {
        // Also clears the HUD hold, so touches and keys are read again.
        m_inputFlags = 0;
        return false;
    }
    if (state == dslib::ButtonState::DOWN) {
        m_inputFlags = INPUT_HUD_HELD | (button == PAN_LEFT ? INPUT_LEFT : INPUT_RIGHT);
    } else if (state == dslib::ButtonState::UP) {
        // Only a release ends the hold; other states leave the flags as they are.
        m_inputFlags = 0;
    }
    return true;
}

void CameraLeadObject::update()
{
    updateMovement();
    GameObject::update();
}

void CameraLeadObject::updateMovement()
{
    checkAndEnforceAreaBounds();
    uint32_t target = DIR_NONE;
    if (isAllowedToMove()) {
        // A drag steers only when no HUD button is held.
        if ((m_inputFlags & (INPUT_HUD_HELD | INPUT_DRAG)) == INPUT_DRAG) {
            target = m_dragDelta > 0 ? DIR_RIGHT : m_dragDelta < 0 ? DIR_LEFT : DIR_NONE;
        } else if (m_inputFlags & INPUT_LEFT) {
            target = DIR_LEFT;
        } else if (m_inputFlags & INPUT_RIGHT) {
            target = DIR_RIGHT;
        }
    }
    // The velocity is set only when the direction changes.
    if (target == m_dir) return;
    m_dir = target;
    // Example: m_speed 8192 (2 pixels per frame) moving left gives an x velocity of -8192.
    setVelocity(dslib::basic_sVector<int>(getDirVal() * m_speed, 0, 0));
}

void CameraLeadObject::checkAndEnforceAreaBounds()
{
    const dslib::basic_sVector<int> at = getAbsPosition();
    // Without wrapping, x is kept in [half, m_areaWidth - half - 1]; with areaWidth 512 and half
    // 128, x 600 becomes 383. With wrapping, one width is added or subtracted: -5 becomes 507 and
    // 512 becomes 0.
    int x = at.x >> 12;
    const int half = dslib::LCD_WIDTH_HALF;
    bool changed = true;
    if (!m_isWrapping) {
        if (x < half) {
            x = half;
        } else if (x >= m_areaWidth - half) {
            x = m_areaWidth - half - 1;
        } else {
            changed = false;
        }
    } else if (x < 0) {
        x += m_areaWidth;
    } else if (x >= m_areaWidth) {
        x -= m_areaWidth;
    } else {
        changed = false;
    }
    // Rewriting the position drops the sub-pixel fractions of x and y and sets z to 0.
    if (changed) setPosition(dslib::basic_sVector<int>(x * 4096, (at.y >> 12) * 4096, 0));
}

void CameraLeadObject::render()
{
    if (m_sprite && m_sprite->getSprite() != nullptr) {
        const dslib::basic_sBox<int> box = getAbsBoundingBox();
        dslib::basic_uVector<int> at(getAbsPosition());
        // at is passed by reference and may be moved for the camera's wrap before the sprite draws
        // there.
        LevelUtils::getWrappingAbsPosition(
            getCameraIndex(), dslib::basic_uBox<int>(box.minX, box.minY, box.minZ, box.maxX, box.maxY, box.maxZ), at);
        m_sprite->getSprite()->render(at, dslib::Camera3D::ms_renderDepth);
    }
    GameObject::render();
}

bool CameraLeadObject::checkTouching(const dslib::InputEvent& event, bool allowed) const
{
    if (!m_sprite || !allowed || !event.touching) return false;
    // A new touch counts only inside the sprite's touch box; a continuing touch counts only if
    // FLAG_TOUCHING is already set.
    if (!event.lastTouching && LevelUtils::isTouchInWorldBox(getCameraIndex(), event, m_sprite->getTouchBox())) {
        return true;
    }
    return (m_flags & FLAG_TOUCHING) != 0;
}

}  // namespace game
