// Collision against line segments (collision vectors). Level segments come from the level file and are
// sorted into 128-pixel buckets; dynamic segments are published for one frame by game objects (the
// edges of their boxes). A box is swept along its motion, stopped at the first segment it meets,
// pushed out, and the rest of the motion slides along that segment, until the motion is free.
// Segments are one-sided: they stop only what arrives from the side their normal faces.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/Flags.h"
#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "fastdelegate/FastDelegate.h"

namespace dslib {

class GameObject;
struct CollisionVectorData;
struct LevelData;

// Centre, unit direction and half-length, all 20.12. The normal is (dirY, -dirX).
struct CollisionSegment2d {
    int32_t centerX = 0;
    int32_t centerY = 0;
    int32_t dirX = 0;
    int32_t dirY = 0;
    int32_t halfLength = 0;
};

struct CollisionVector : CollisionSegment2d {
    // Floors and ceilings push along y, walls along x; every type may also push along its normal. The
    // upper four bits behave like the lower four. A type with several bits is tested along its normal
    // only.
    enum CollisionType : uint8_t {
        TYPE_FLOOR = 0x01,
        TYPE_CEILING = 0x02,
        TYPE_WALL_A = 0x04,
        TYPE_WALL_B = 0x08,
        TYPE_FLOOR_2 = 0x10,
        TYPE_CEILING_2 = 0x20,
        TYPE_WALL_A_2 = 0x40,
        TYPE_WALL_B_2 = 0x80,
    };
    enum CollisionFlags : uint8_t {
        FLAG_THIN = 0x01,   // only objects that accept thin platforms collide, from within one pixel
        FLAG_SLOPE = 0x02,  // the object records the segment's vertical extent
        FLAG_MARK_1 = 0x04,
        FLAG_MARK_2 = 0x08,
        FLAG_MARK_3 = 0x10,
        FLAG_MARK_4 = 0x20,
    };
    // A segment of a level file (which has no owner).
    static CollisionVector fromLevel(CollisionVectorData const& data);

    static bool isFloorOrCeiling(uint8_t type) {
        return type == TYPE_FLOOR || type == TYPE_CEILING || type == TYPE_FLOOR_2 || type == TYPE_CEILING_2;
    }
    static bool isWall(uint8_t type) {
        return type == TYPE_WALL_A || type == TYPE_WALL_B || type == TYPE_WALL_A_2 || type == TYPE_WALL_B_2;
    }

    GameObject* owner = nullptr;
    uint8_t type = 0;
    uint8_t flags = 0;
};

struct CollisionAABB2d {
    int32_t centerX = 0;
    int32_t centerY = 0;
    int32_t centerZ = 0;
    int32_t halfWidth = 0;
    int32_t halfHeight = 0;

    template <class Box>
    static CollisionAABB2d fromBox(Box const& box) {
        CollisionAABB2d aabb;
        aabb.centerX = half(box.minX, box.maxX);
        aabb.centerY = half(box.minY, box.maxY);
        aabb.centerZ = half(box.minZ, box.maxZ);
        aabb.halfWidth = halfSpan(box.minX, box.maxX);
        aabb.halfHeight = halfSpan(box.minY, box.maxY);
        return aabb;
    }

private:
    static int32_t half(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t(a) + b) >> 1); }
    static int32_t halfSpan(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t(b) - a) >> 1); }
};

class VectorCollision {
public:
    struct CollisionInfo {
        int32_t t = 0;                   // distance along the motion of the hit, raw 20.12
        basic_Vector<int> displacement;  // the motion resolved against the segment
        basic_Vector<int> slide;         // 20.12 factors of the motion left to slide with, per axis
    };
    using HitList = std::vector<CollisionVector const*>;
    using CoordinateConverter = fastdelegate::FastDelegate<basic_sVector<int>(basic_sVector<int> const&)>;

    // Buckets are 128 pixels square.
    static constexpr int kBucketShift = 19;

    VectorCollision() = default;
    ~VectorCollision() = default;
    VectorCollision(const VectorCollision&) = delete;
    VectorCollision& operator=(const VectorCollision&) = delete;

    // Takes the level's size and its segments (copied out of the level's records). A level without a
    // collision block changes nothing.
    void loadLevel(LevelData const* level, bool wrap);
    void unloadLevel();

    // Empties the frame's dynamic segments and hits (the frame loop, after collision).
    void clearFrameLists();
    void addDynamicSegment(CollisionVector const& segment);
    // Drops the dynamic segments of an object that is going away, so that nothing meets the edges of
    // a destroyed object (or reads its motion) later in the frame.
    void removeDynamicSegments(GameObject const* owner);

    // Moves position by move resolved against the segments whose type is in types; answers the
    // segments met, in order (valid until the next call or until the dynamic segments change).
    HitList const& handleCollision(basic_sVector<int>& position, basic_sBox<int> const& box,
                                   basic_sVector<int> const& move, bool acceptThin, bool twoSided,
                                   Flags<unsigned char> types) const;
    bool checkForCollision(basic_uBox<int> const& box, uint8_t types) const;
    bool checkForCollisionAgainstFlags(basic_uBox<int> const& box, uint8_t types, uint8_t flags) const;
    bool checkForCollision(basic_uVector<int> const& from, basic_uVector<int> const& to, uint8_t types) const;
    // The nearest floor surface below (y greater than) the point, 20.12; INT_MIN when there is none.
    int findGround(int x, int y, bool includeThin, bool includeDynamic) const;

    // The overlap test: false when apart; otherwise push holds the smallest way out among the enabled
    // axes and the segment's normal.
    static bool testAABBVsSegment(CollisionAABB2d const& box, CollisionSegment2d const& segment,
                                  basic_Vector<int>& push, bool testX, bool testY);
    static bool testSegmentVsSegment(CollisionSegment2d const& a, CollisionSegment2d const& b);
    // One segment against the box moving by move; info.slide is read and updated.
    static bool collideAABBWithCV(CollisionAABB2d const& box, CollisionVector const& segment,
                                  basic_Vector<int> const& move, CollisionInfo& info, bool acceptThin, bool twoSided);
    void wrapAABB(CollisionAABB2d& box) const;
    template <class Box>
    void wrapBox(Box& box) const {
        int32_t const dx = wrapShift(static_cast<int32_t>((int64_t(box.minX) + box.maxX) >> 1), 0);
        int32_t const dy = wrapShift(static_cast<int32_t>((int64_t(box.minY) + box.maxY) >> 1), 1);
        box.minX = add(box.minX, dx);
        box.maxX = add(box.maxX, dx);
        box.minY = add(box.minY, dy);
        box.maxY = add(box.maxY, dy);
    }
    template <class Box>
    void setupCurrentBuckets(Box const& box) const {
        setupBuckets(box.minX, box.minY, box.maxX, box.maxY);
    }

    // Nothing draws segments on this platform; the converter is only kept.
    void render() {}
    void setRenderCoordinateConverter(CoordinateConverter converter) { m_renderCoordinateConverter = converter; }

    // Field access.
    std::vector<CollisionVector> const& getSegments() const { return m_segments; }
    uint32_t getSegmentCount() const { return static_cast<uint32_t>(m_segments.size()); }
    uint32_t getBucketCols() const { return m_bucketCols; }
    uint32_t getBucketRows() const { return m_bucketRows; }
    // The segments of one bucket; null outside the grid.
    std::vector<CollisionVector const*> const* getBucket(uint32_t column, uint32_t row) const;
    std::vector<CollisionVector const*> const* getCurrentBucket(unsigned slot) const {
        return slot < 4 ? m_currentBuckets[slot] : nullptr;
    }
    std::vector<CollisionVector> const& getDynamicSegments() const { return m_dynamicSegments; }
    HitList const& getHits() const { return m_hits; }
    basic_sVector<int> const& getWorldMin() const { return m_worldMin; }
    basic_sVector<int> const& getWorldMax() const { return m_worldMax; }
    bool isWrapping() const { return m_wrap != 0; }
    CoordinateConverter const& getRenderCoordinateConverter() const { return m_renderCoordinateConverter; }

private:
    using Bucket = std::vector<CollisionVector const*>;

    bool checkBox(basic_uBox<int> const& box, uint8_t types, bool withFlags, uint8_t flags) const;
    void setupBuckets(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    // How far wrapping moves a centre coordinate on axis 0 (x) or 1 (y).
    int32_t wrapShift(int32_t center, int axis) const;
    static int32_t add(int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }

    // The level's segments, copied out of its records with an owner field of their own.
    std::vector<CollisionVector> m_segments;
    std::vector<Bucket> m_buckets;
    uint32_t m_bucketCols = 0;
    uint32_t m_bucketRows = 0;
    mutable Bucket const* m_currentBuckets[4] = {nullptr, nullptr, nullptr, nullptr};
    std::vector<CollisionVector> m_dynamicSegments;
    mutable HitList m_hits;
    CoordinateConverter m_renderCoordinateConverter;
    basic_sVector<int> m_worldMin;
    basic_sVector<int> m_worldMax;
    uint8_t m_wrap = 0;
};

}  // namespace dslib
