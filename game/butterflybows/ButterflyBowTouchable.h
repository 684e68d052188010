// The base of the phonics minigame's flying sprites (bows and bats): once given a flight box and a
// speed it keeps flying in straight lines to random points of the box; it can be put just outside an
// edge of the screen; and it answers whether a screen point lies on it. The objects take no touches
// themselves: the pages hit-test them with contains() and move them.
#pragma once

#include <cstdint>

#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/effects/TemplateEffect.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/NewSpriteObject.h"

namespace game {

class MinigamePage;

// A random point of the box in whole pixels: from the minimum corner included to the maximum corner
// excluded, z 0. An axis of zero width gives its minimum.
dslib::basic_sVector<int> getRandomPosInBox(dslib::basic_sBox<int> const& box);

class ButterflyBowTouchable : public dslib::NewSpriteObject,
                              public dslib::Listener<dslib::TemplateEffectFinishEvent<dslib::Object> > {
public:
    static constexpr unsigned CLASS_ID = 1043;
    // 3072.0 pixels per frame until enableBob: any flight before it lasts no frame.
    static constexpr int DEFAULT_SPEED = 3072 * 4096;

    enum ResetType : uint32_t {
        RESET_IN_PLACE = 0,
        RESET_TO_START = 1,
    };

    enum ScreenSide : uint32_t {
        SIDE_TOP = 0,
        SIDE_LEFT = 1,
        SIDE_RIGHT = 2,
        SIDE_RANDOM = 3,
    };

    ButterflyBowTouchable(dslib::basic_sVector<int> const& position, MinigamePage* page,
                          dslib::ResourceRef<dslib::ResourceData, 0> const& resource);
    ~ButterflyBowTouchable() override;

    void update() override;
    bool instanceOf(unsigned id) const override;
    virtual bool contains(dslib::basic_sVector<int> const& point) const;
    void receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event) override = 0;
    virtual void resetTouchable(ResetType type) = 0;

    // speed: 20.12 pixels per frame.
    void enableBob(dslib::basic_sBox<int> const& box, int speed);
    void generateNewFlightPath();
    // Clears every effect and ends the flight: the page takes the object over (picks it up, places
    // it, shows it). Until the next flight, arriving at the old flight target starts none; without
    // this an object carried across that point would fly off its carrying move and never arrive.
    void stopFlight();
    bool isFlying() const { return m_flying; }
    dslib::basic_sVector<int> findNewPositionToFlyTo() const;
    // Puts the object at a random point of the spawn box of the side; gives the side used.
    unsigned setToPositionOutsideOfScreen(unsigned side);

    // Frames of a straight flight of that length: the whole-pixel distance divided by the speed, cut
    // to whole frames. A speed of 0 or less gives 0 frames rather than a division by zero.
    static uint32_t flightFrames(dslib::basic_Vector<int> const& from, dslib::basic_Vector<int> const& to, int speed);
    // The spawn box of side 0 (top), 1 (left) or 2 (right) in whole pixels {min x, min y, max x, max y}
    // in a box's min and max x and y; null for another side.
    static dslib::basic_sBox<int> const* getSpawnBox(unsigned side);
    // How a page lets go of its object: effects stopped and the page forgotten first, so that nothing
    // the object does until its parent deletes it reaches the page; then deleted, or marked for its
    // parent to delete. Null does nothing.
    static void dispose(ButterflyBowTouchable* object);
    // The slot objects' corners as a flight box: x and y cut to whole pixels, z 0; the zero box when
    // a corner is missing.
    static dslib::basic_sBox<int> flightBoxBetween(dslib::Object const* topLeft, dslib::Object const* bottomRight);

    MinigamePage* getPage() const { return m_page; }
    // A page that goes away before its objects clears itself here first.
    void setPage(MinigamePage* page) { m_page = page; }
    dslib::basic_sBox<int> const& getFlightBox() const { return m_flightBox; }
    dslib::basic_sVector<int> const& getStartPosition() const { return m_startPosition; }
    dslib::basic_sVector<int> const& getFlightTarget() const { return m_flightTarget; }
    int getSpeed() const { return m_speed; }

protected:
    // The point in the absolute bounding box, whole pixels, ends included.
    bool boxContains(dslib::basic_sVector<int> const& point) const;

    MinigamePage* m_page;
    dslib::basic_sBox<int> m_flightBox;
    dslib::basic_sVector<int> m_startPosition;
    dslib::basic_sVector<int> m_flightTarget;
    int32_t m_speed = DEFAULT_SPEED;
    bool m_flying = false;
};

// Whole-pixel box test on x, y and z with both ends included.
bool boxContainsPixel(dslib::basic_sBox<int> const& box, dslib::basic_sVector<int> const& point);
// Whether two boxes overlap in whole pixels on x, y and z (each minimum at most the other's maximum).
bool boxesOverlapPixels(dslib::basic_sBox<int> const& a, dslib::basic_sBox<int> const& b);

}  // namespace game
