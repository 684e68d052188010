/*
 * Gives the minigame's flying sprites their motion and hit tests in 20.12 fixed point. enableBob
 * stores the box and speed and calls generateNewFlightPath, which clears the effects, picks a
 * random target, sizes the move in frames and starts a linear move. update starts the next leg
 * once the sprite sits exactly on the target, until stopFlight clears m_flying. Spawning outside
 * the screen reuses the random point of a box, applied to the pixel spawn boxes scaled up to
 * 20.12.
 */
#include "game/butterflybows/ButterflyBowTouchable.h"

#include <cstdlib>

#include "dslib/core/GlobalTable.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/resource/ResourceManager.h"
#include "game/util/WrapAreaSpriteObject.h"
#include "sdk/cp.h"

namespace game {

namespace {

// One pixel in 20.12 fixed point.
constexpr int kPixel = 4096;
constexpr int kSpawnNear = 25;
constexpr int kSpawnFar = 50;

dslib::basic_sBox<int> pixelBox(int x0, int y0, int x1, int y1)
{
    return dslib::basic_sBox<int>(x0, y0, 0, x1, y1, 0);
}

// Filled once at load time from the screen size the engine starts with (256 by 192): the platform
// writes its real size into those constants later, and the spawn boxes keep the first one.
const dslib::basic_sBox<int> s_SPAWN_BOXES[3] = {
    pixelBox(kSpawnFar, -kSpawnFar, dslib::LCD_WIDTH - kSpawnFar, -kSpawnNear),
    pixelBox(-kSpawnFar, 0, -kSpawnNear, dslib::LCD_HEIGHT_HALF),
    pixelBox(dslib::LCD_WIDTH + kSpawnNear, 0, dslib::LCD_WIDTH + kSpawnFar, dslib::LCD_HEIGHT_HALF),
};

// rand() modulo the width as an unsigned number; a width of zero adds nothing.
int randomOffset(int from, int to)
{
    unsigned const draw = static_cast<unsigned>(std::rand());
    return to != from ? static_cast<int>(draw % static_cast<unsigned>(to - from)) : 0;
}

dslib::ResourceRef<dslib::ResourceData, 0> brokenResource()
{
    // Without a resource manager the placeholder is an empty reference.
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? manager->get("/Tools/broken") : dslib::ResourceRef<dslib::ResourceData, 0>();
}

}  // namespace

dslib::basic_sVector<int> getRandomPosInBox(dslib::basic_sBox<int> const& box)
{
    // The shift drops the 12 fraction bits, so the draw is over whole pixels: a box from 10 to 14
    // pixels gives x from 10 to 13.
    int const x0 = box.minX >> 12;
    int const y0 = box.minY >> 12;
    int const x1 = box.maxX >> 12;
    int const y1 = box.maxY >> 12;
    int const x = x0 + randomOffset(x0, x1);
    int const y = y0 + randomOffset(y0, y1);
    return dslib::basic_sVector<int>(x * kPixel, y * kPixel, 0);
}

bool boxContainsPixel(dslib::basic_sBox<int> const& box, dslib::basic_sVector<int> const& point)
{
    return WrapAreaSpriteObject::isPixelInBox(dslib::basic_uVector<int>(point), box);
}

bool boxesOverlapPixels(dslib::basic_sBox<int> const& a, dslib::basic_sBox<int> const& b)
{
    auto overlap = [](int aMin, int aMax, int bMin, int bMax) {
        // Compared in whole pixels: a maximum of 10.9 and a minimum of 10.1 pixels both fall on
        // pixel 10 and so overlap.
        return (aMin >> 12) <= (bMax >> 12) && (bMin >> 12) <= (aMax >> 12);
    };
    return overlap(a.minX, a.maxX, b.minX, b.maxX) && overlap(a.minY, a.maxY, b.minY, b.maxY) &&
           overlap(a.minZ, a.maxZ, b.minZ, b.maxZ);
}

ButterflyBowTouchable::ButterflyBowTouchable(dslib::basic_sVector<int> const& position, MinigamePage* page,
                                             dslib::ResourceRef<dslib::ResourceData, 0> const& resource)
    : dslib::NewSpriteObject(brokenResource(), TYPE_BILLBOARD, true), m_page(page), m_startPosition(position)
{
    // The base starts on the placeholder from brokenResource; an empty resource leaves that
    // placeholder in place.
    if (resource) {
        setResource(resource, true);
    }
    setPosition(position);
    lowerFlags(FLAG_OWNED);
    setCameraIndices(0, 0);
}

ButterflyBowTouchable::~ButterflyBowTouchable() = default;

bool ButterflyBowTouchable::instanceOf(unsigned id) const
{
    return id == CLASS_ID || dslib::NewSpriteObject::instanceOf(id);
}

void ButterflyBowTouchable::update()
{
    dslib::NewSpriteObject::update();
    dslib::basic_sVector<int> const& at = getAbsPosition();
    // Arrival means the absolute position equals the target on all three axes after the base
    // update; a stopped sprite never starts a new leg here.
    if (m_flying && at.x == m_flightTarget.x && at.y == m_flightTarget.y && at.z == m_flightTarget.z) {
        generateNewFlightPath();
    }
}

bool ButterflyBowTouchable::boxContains(dslib::basic_sVector<int> const& point) const
{
    return boxContainsPixel(getAbsBoundingBox(), point);
}

bool ButterflyBowTouchable::contains(dslib::basic_sVector<int> const& point) const
{
    return boxContains(point);
}

void ButterflyBowTouchable::enableBob(dslib::basic_sBox<int> const& box, int speed)
{
    m_flightBox = box;
    m_speed = speed;
    generateNewFlightPath();
}

dslib::basic_sVector<int> ButterflyBowTouchable::findNewPositionToFlyTo() const
{
    return getRandomPosInBox(m_flightBox);
}

uint32_t ButterflyBowTouchable::flightFrames(dslib::basic_Vector<int> const& from, dslib::basic_Vector<int> const& to,
                                             int speed)
{
    if (speed <= 0) {
        return 0;
    }
    dslib::basic_Vector<int> const d(to.x - from.x, to.y - from.y, to.z - from.z);
    // Whole pixels only, and the 64-bit division keeps the extra 12 bits. Example: 100.5 pixels at
    // 2.0 pixels per frame (8192) gives (100 << 24) / 8192 = 204800, and >> 12 gives 50 frames.
    uint32_t const wholePixels = static_cast<uint32_t>(d.getLen()) & ~0xFFFu;
    CP_SetDiv64_32(static_cast<int64_t>(wholePixels) << 12, speed);
    return static_cast<uint32_t>(CP_GetDivResult64() >> 12);
}

void ButterflyBowTouchable::generateNewFlightPath()
{
    // The old move is cleared first so that only the new one drives the sprite.
    clearEffects(nullptr);
    m_flightTarget = findNewPositionToFlyTo();
    uint32_t const frames = flightFrames(getAbsPosition(), m_flightTarget, m_speed);
    setEffect(new dslib::MoveLinearEffect(dslib::basic_uVector<int>(m_flightTarget), true, 0, frames));
    m_flying = true;
}

void ButterflyBowTouchable::stopFlight()
{
    clearEffects(nullptr);
    m_flying = false;
}

dslib::basic_sBox<int> const* ButterflyBowTouchable::getSpawnBox(unsigned side)
{
    return side < 3 ? &s_SPAWN_BOXES[side] : nullptr;
}

void ButterflyBowTouchable::dispose(ButterflyBowTouchable* object)
{
    if (object == nullptr) {
        return;
    }
    object->stopFlight();
    object->setPage(nullptr);
    dslib::Object::letGo(object);
}

dslib::basic_sBox<int> ButterflyBowTouchable::flightBoxBetween(dslib::Object const* topLeft,
                                                             dslib::Object const* bottomRight)
{
    if (topLeft == nullptr || bottomRight == nullptr) {
        return dslib::basic_sBox<int>();
    }
    dslib::basic_sVector<int> const& low = topLeft->getAbsPosition();
    dslib::basic_sVector<int> const& high = bottomRight->getAbsPosition();
    // Clearing the 12 fraction bits cuts a corner at 10.75 pixels down to 10.
    constexpr int kWhole = ~0xFFF;
    return dslib::basic_sBox<int>(low.x & kWhole, low.y & kWhole, 0, high.x & kWhole, high.y & kWhole, 0);
}

unsigned ButterflyBowTouchable::setToPositionOutsideOfScreen(unsigned side)
{
    // SIDE_RANDOM or any higher value draws one of the three sides.
    if (side >= SIDE_RANDOM) {
        side = static_cast<unsigned>(std::rand()) % 3;
    }
    dslib::basic_sBox<int> const& pixels = s_SPAWN_BOXES[side];
    // The spawn boxes are in pixels and getRandomPosInBox shifts by 12, so they are scaled up
    // first; a top-box minimum x of 50 becomes 204800.
    dslib::basic_sBox<int> const box(pixels.minX * kPixel, pixels.minY * kPixel, 0, pixels.maxX * kPixel,
                                     pixels.maxY * kPixel, 0);
    setPosition(getRandomPosInBox(box));
    return side;
}

}  // namespace game
