/*
 * Collides axis-aligned boxes and line segments against a level's collision segments in 20.12
 * fixed point, where 4096 is one pixel. loadLevel copies the level's segments and files a pointer
 * to each one in every grid bucket, 128 pixels square, whose square it touches. Queries then
 * gather up to four buckets around the box or line being tested, and also scan the dynamic
 * segments added for the frame. handleCollision repeats sweeps: each pass finds the segment met
 * earliest along the current motion through collideAABBWithCV, records it in the hit list, and
 * continues with that contact's pushed-out and slid displacement until no new segment is met.
 * Bucket pointers refer into m_segments, and hit pointers can refer to dynamic segments, so both
 * lists must stay unchanged while those pointers are in use.
 */
#include "dslib/collision/VectorCollision.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "dslib/core/math/FixedPoint.h"
#include "dslib/gfx/LevelData.h"

namespace dslib {

namespace {

using Fx = X<int, 12u>;

// Keeps the low 32 bits, so values past the int32 range wrap around as 32-bit arithmetic would,
// instead of being clamped.
int32_t wrap32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

// The 20.12 product: the 64-bit product plus 0x800, shifted right by 12.
int32_t fx(int64_t a, int64_t b) { return wrap32((a * b + 0x800) >> 12); }

// A sum of two products formed in 64 bits before the single rounding (added as unsigned, so that
// extreme values wrap instead of overflowing).
int32_t fx2(int64_t a, int64_t b, int64_t c, int64_t d) {
    // With one rounding, the result can differ by one unit from fx(a, b) + fx(c, d), which rounds
    // twice.
    uint64_t const sum = static_cast<uint64_t>(a * b) + static_cast<uint64_t>(c * d) + 0x800u;
    return wrap32(static_cast<int64_t>(sum) >> 12);
}

// The 20.12 quotient (truncated; a zero divisor gives 0).
int32_t fxDiv(int32_t a, int32_t b) { return (Fx::fromRaw(a) / Fx::fromRaw(b)).raw; }

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

// Down to a whole pixel; a left shift of a negative value would be undefined, so the scale is a product.
int32_t whole(int64_t v) { return wrap32((v >> 12) * 4096); }

// Moves v by whole periods into [min, max), as repeated steps of one period would.
int64_t wrapInto(int64_t v, int64_t min, int64_t max) {
    int64_t const size = max - min;
    // An empty or inverted range leaves v unchanged.
    if (size <= 0) {
        return v;
    }
    // For min 0, max 1000 and v 2500: (2500 - 1000) / 1000 + 1 = 2 periods, giving 500; a v equal
    // to max takes one period and lands on min.
    if (v >= max) {
        v -= ((v - max) / size + 1) * size;
    }
    // For v -1: (0 + 1 + 999) / 1000 = 1 period, giving 999; the rounded-up division brings v to
    // min or above without reaching max.
    if (v < min) {
        v += ((min - v + size - 1) / size) * size;
    }
    return v;
}

}  // namespace

// Copies the record's centre, direction, half length, type and flags into a new segment; any other
// member keeps the value it had when segment was constructed.
CollisionVector CollisionVector::fromLevel(CollisionVectorData const& data) {
    CollisionVector segment;
    segment.centerX = data.centreX;
    segment.centerY = data.centreY;
    segment.dirX = data.directionX;
    segment.dirY = data.directionY;
    segment.halfLength = data.halfLength;
    segment.type = data.type;
    segment.flags = data.flags;
    return segment;
}

// Rebuilds all per-level state: segments, bucket grid, world bounds and wrap mode; it also drops
// the frame's dynamic segments and hits. A null level or collision table leaves the previous state
// untouched.
void VectorCollision::loadLevel(LevelData const* level, bool wrap) {
    if (level == nullptr || level->collision == nullptr) {
        return;
    }
    // The level's records were checked when its file was read.
    std::vector<CollisionVector> segments;
    segments.reserve(level->collision->count);
    for (uint32_t i = 0; i < level->collision->count; ++i) {
        segments.push_back(CollisionVector::fromLevel(level->collision->vectors[i]));
    }

    uint32_t const width = level->width;
    uint32_t const height = level->height;
    // The bucket pointers filed below address the elements of m_segments, so m_segments must not
    // grow or reallocate until the next load.
    m_segments.swap(segments);
    m_dynamicSegments.clear();
    m_hits.clear();
    m_worldMin.set(0, 0, 0);
    // World bounds in 20.12: a level of 300 by 200 pixels spans 0 to 1228800 by 0 to 819200.
    m_worldMax.set(static_cast<int>(width << 12), static_cast<int>(height << 12), 0);
    m_wrap = wrap ? 1 : 0;
    // One bucket for each started 128 pixels: a width of 300 gives (300 + 127) >> 7 = 3 columns.
    m_bucketCols = (width + 127) >> 7;
    m_bucketRows = (height + 127) >> 7;
    m_buckets.assign(size_t(m_bucketCols) * m_bucketRows, Bucket());
    // The gathered buckets point into m_buckets, which has just been replaced, so they are reset.
    for (Bucket const*& slot : m_currentBuckets) {
        slot = nullptr;
    }
    // A level with zero width or height has no buckets, and every bucket query then finds nothing.
    if (m_buckets.empty()) {
        return;
    }

    // Clamps a bucket index into [0, count - 1], so parts of a segment past the level edge are
    // filed in the edge buckets; count is nonzero here because the grid is not empty.
    auto clampTo = [](int64_t v, uint32_t count) {
        return static_cast<uint32_t>(std::min<int64_t>(std::max<int64_t>(v, 0), int64_t(count) - 1));
    };
    for (CollisionVector const& segment : m_segments) {
        // ex and ey run from the centre to one end: direction (4096, 0) with a half length of 10
        // pixels (40960) gives ex 40960 and ey 0.
        int32_t const ex = fx(segment.dirX, segment.halfLength);
        int32_t const ey = fx(segment.dirY, segment.halfLength);
        int64_t const x0 = int64_t(segment.centerX) - ex;
        int64_t const x1 = int64_t(segment.centerX) + ex;
        int64_t const y0 = int64_t(segment.centerY) - ey;
        int64_t const y1 = int64_t(segment.centerY) + ey;
        uint32_t const firstColumn = clampTo(std::min(x0, x1) >> kBucketShift, m_bucketCols);
        uint32_t const lastColumn = clampTo(std::max(x0, x1) >> kBucketShift, m_bucketCols);
        uint32_t const firstRow = clampTo(std::min(y0, y1) >> kBucketShift, m_bucketRows);
        uint32_t const lastRow = clampTo(std::max(y0, y1) >> kBucketShift, m_bucketRows);
        for (uint32_t row = firstRow; row <= lastRow; ++row) {
            // Only the columns the segment can reach within this row (a pixel and a column of margin
            // for rounding) are tested: testing its whole bounding range would make a file of long
            // diagonal segments over a big level take hours.
            uint32_t fromColumn = firstColumn;
            uint32_t toColumn = lastColumn;
            // A horizontal segment covers the same columns in every row, so the narrowing is
            // skipped.
            if (y0 != y1) {
                double const bandTop = double(int64_t(row) << kBucketShift) - 4096.0;
                double const bandBottom = double(int64_t(row + 1) << kBucketShift) + 4096.0;
                // a and b are the parameters along the segment, 0 at (x0, y0) and 1 at (x1, y1),
                // where it crosses this row's band edges widened by a pixel; after clamping to [0,
                // 1], an empty interval means the segment misses the band.
                double a = (bandTop - double(y0)) / double(y1 - y0);
                double b = (bandBottom - double(y0)) / double(y1 - y0);
                if (a > b) std::swap(a, b);
                a = std::max(a, 0.0);
                b = std::min(b, 1.0);
                if (a > b) {
                    continue;
                }
                double const xa = double(x0) + a * double(x1 - x0);
                double const xb = double(x0) + b * double(x1 - x0);
                // The columns at the two crossing points are widened by one column on each side,
                // then kept inside the bounding range.
                int64_t const left = (int64_t(std::floor(std::min(xa, xb))) >> kBucketShift) - 1;
                int64_t const right = (int64_t(std::floor(std::max(xa, xb))) >> kBucketShift) + 1;
                fromColumn = std::max(firstColumn, clampTo(left, m_bucketCols));
                toColumn = std::min(lastColumn, clampTo(right, m_bucketCols));
            }
            for (uint32_t column = fromColumn; column <= toColumn; ++column) {
                CollisionAABB2d square;
                // A square exactly covering this bucket: centred 64 pixels in, with half sides of
                // 64 pixels. Touching edges count as overlap, because testAABBVsSegment rejects
                // only a separation of at least one unit.
                square.centerX = static_cast<int32_t>((column << kBucketShift) + (64u << 12));
                square.centerY = static_cast<int32_t>((row << kBucketShift) + (64u << 12));
                square.halfWidth = 64 << 12;
                square.halfHeight = 64 << 12;
                basic_Vector<int> push;
                if (testAABBVsSegment(square, segment, push, true, true)) {
                    m_buckets[size_t(row) * m_bucketCols + column].push_back(&segment);
                }
            }
        }
    }
}

// Releases storage as well as contents: swapping with an empty container frees it, and
// shrink_to_fit requests the same.
void VectorCollision::unloadLevel() {
    m_segments.clear();
    m_segments.shrink_to_fit();
    m_buckets.clear();
    m_buckets.shrink_to_fit();
    m_bucketCols = 0;
    m_bucketRows = 0;
    for (Bucket const*& slot : m_currentBuckets) {
        slot = nullptr;
    }
    std::vector<CollisionVector>().swap(m_dynamicSegments);
    HitList().swap(m_hits);
}

// Drops the dynamic segments and the hit list together, since hits can point at dynamic segments.
void VectorCollision::clearFrameLists() {
    m_dynamicSegments.clear();
    m_hits.clear();
}

// Segments are stored by value; a push_back can reallocate, which moves them and leaves earlier
// hit pointers to them stale.
void VectorCollision::addDynamicSegment(CollisionVector const& segment) { m_dynamicSegments.push_back(segment); }

// Removes every dynamic segment owned by owner and keeps the rest in order; a null owner removes
// nothing, so segments without an owner cannot be removed here.
void VectorCollision::removeDynamicSegments(GameObject const* owner) {
    if (owner == nullptr) {
        return;
    }
    auto const gone = std::remove_if(m_dynamicSegments.begin(), m_dynamicSegments.end(),
                                     [owner](CollisionVector const& segment) { return segment.owner == owner; });
    if (gone != m_dynamicSegments.end()) {
        m_dynamicSegments.erase(gone, m_dynamicSegments.end());
        // The hits may point at dynamic segments that moved.
        m_hits.clear();
    }
}

// Indices are bucket columns and rows, not pixels; out of range gives null instead of clamping.
std::vector<CollisionVector const*> const* VectorCollision::getBucket(uint32_t column, uint32_t row) const {
    if (column >= m_bucketCols || row >= m_bucketRows) {
        return nullptr;
    }
    return &m_buckets[size_t(row) * m_bucketCols + column];
}

// Fills m_currentBuckets with the buckets under the rectangle's four corners, each at most once,
// leaving the other slots null; corners outside the grid are skipped.
void VectorCollision::setupBuckets(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    for (Bucket const*& slot : m_currentBuckets) {
        slot = nullptr;
    }
    if (m_buckets.empty()) {
        return;
    }
    int64_t const c0 = int64_t(x0) >> kBucketShift;
    int64_t const c1 = (int64_t(x1) + 4095) >> kBucketShift;
    int64_t const r0 = int64_t(y0) >> kBucketShift;
    int64_t const r1 = (int64_t(y1) + 4095) >> kBucketShift;
    int64_t const corners[4][2] = {{c0, r0}, {c0, r1}, {c1, r0}, {c1, r1}};
    // Slots fill from the front, so the buckets of inside corners come first and the remaining
    // slots stay null.
    unsigned next = 0;
    for (auto const& corner : corners) {
        bool const inside = corner[0] >= 0 && corner[1] >= 0 && corner[0] < int64_t(m_bucketCols) &&
                            corner[1] < int64_t(m_bucketRows);
        if (inside) {
            m_currentBuckets[next++] = &m_buckets[size_t(corner[1]) * m_bucketCols + size_t(corner[0])];
        }
    }
    // Removes later duplicates: a rectangle within one bucket gives the same bucket at all four
    // corners and keeps only slot 0.
    for (unsigned i = 1; i < 4; ++i) {
        for (unsigned j = 0; j < i; ++j) {
            if (m_currentBuckets[i] != nullptr && m_currentBuckets[i] == m_currentBuckets[j]) {
                m_currentBuckets[i] = nullptr;
            }
        }
    }
}

// Separating-axis test on x, y and the segment's normal (dirY, -dirX). Each axis gives p as minus
// the overlap, and any p of 1 or more returns false. push ends as the smallest push among the x
// axis (only if testX), the y axis (only if testY) and the normal (always), with ties kept by the
// earlier axis. Example: box at the origin with half sides 8 pixels, horizontal segment at y 6
// pixels: px -98304, py -8192, normal -8192, so push is (0, -8192).
bool VectorCollision::testAABBVsSegment(CollisionAABB2d const& box, CollisionSegment2d const& segment,
                                        basic_Vector<int>& push, bool testX, bool testY) {
    int64_t const deltaX = int64_t(segment.centerX) - box.centerX;
    int64_t const deltaY = int64_t(segment.centerY) - box.centerY;
    int64_t const dx = segment.dirX;
    int64_t const dy = segment.dirY;
    int64_t const length = segment.halfLength;
    // best starts at INT32_MAX, so the normal push wins when neither x nor y is tested.
    int64_t best = INT32_MAX;
    push.set(0, 0, 0);

    // The segment's half extent on x is halfLength times |dirX|; px is the gap between the
    // projections on x, negative when they overlap.
    int64_t const px = abs64(deltaX) - box.halfWidth - fx(length, abs64(dx));
    if (px >= 1) {
        return false;
    }
    if (testX) {
        best = -px;
        push.set(wrap32(deltaX < 0 ? -px : px), 0, 0);
    }
    int64_t const py = abs64(deltaY) - box.halfHeight - fx(abs64(dy), length);
    if (py >= 1) {
        return false;
    }
    if (testY && -py < best) {
        best = -py;
        push.set(0, wrap32(deltaY < 0 ? -py : py), 0);
    }
    int64_t const dist = fx2(deltaX, dy, -deltaY, dx);
    int64_t const pn = abs64(dist) - fx(box.halfWidth, abs64(dy)) - fx(abs64(dx), box.halfHeight);
    if (pn >= 1) {
        return false;
    }
    if (-pn < best) {
        int64_t const k = dist >= 0 ? pn : -pn;
        push.set(fx(dy, k), fx(-dx, k), 0);
    }
    return true;
}

// Tests the box at the end of the whole move first. Only if that overlaps does it step along move
// in quarter pixels from the start to find the first overlapping offset. It then adds that step's
// push and, for the rest of the move, the part along the segment scaled by info.slide. info.t is
// the distance before contact, or the full length if no step overlaps.
bool VectorCollision::collideAABBWithCV(CollisionAABB2d const& box, CollisionVector const& segment,
                                        basic_Vector<int> const& move, CollisionInfo& info, bool acceptThin,
                                        bool twoSided) {
    // Thin segments are ignored unless acceptThin is set.
    bool const thin = (segment.flags & CollisionVector::FLAG_THIN) != 0;
    if (thin && !acceptThin) {
        return false;
    }
    int64_t const dx = segment.dirX;
    int64_t const dy = segment.dirY;
    // Moving towards the side the normal faces: coming from behind, so not stopped.
    if (!twoSided && fx2(dy, move.x, -dx, move.y) > 0) {
        return false;
    }
    // The segment's type decides which of the x and y pushes testAABBVsSegment may give; the
    // normal push is always allowed.
    bool const testX = CollisionVector::isWall(segment.type);
    bool const testY = CollisionVector::isFloorOrCeiling(segment.type);

    // Returns a shifted copy; the caller's box itself never changes.
    auto movedBy = [&box](basic_Vector<int> const& offset) {
        CollisionAABB2d moved = box;
        moved.centerX = add(moved.centerX, offset.x);
        moved.centerY = add(moved.centerY, offset.y);
        moved.centerZ = add(moved.centerZ, offset.z);
        return moved;
    };
    basic_Vector<int> push;
    if (!testAABBVsSegment(movedBy(move), segment, push, testX, testY)) {
        return false;
    }
    info.displacement = move;
    bool const moving = move.x != 0 || move.y != 0;
    // dir is move scaled to length 4096, so fx(dir, t) is the offset after moving t units along
    // move.
    int64_t const length = moving ? move.getLen() : 0;
    basic_Vector<int> dir = move;
    if (moving) {
        dir.setLen(4096);
    }
    info.t = wrap32(length);
    int64_t remaining = 0;
    // Quarter-pixel steps, only once the whole motion is known to meet the segment.
    for (int64_t t = 0; t < length; t += 1024) {
        basic_Vector<int> const offset(fx(dir.x, t), fx(dir.y, t), fx(dir.z, t));
        basic_Vector<int> stepPush;
        if (testAABBVsSegment(movedBy(offset), segment, stepPush, testX, testY)) {
            info.displacement = offset;
            info.t = wrap32(t);
            push = stepPush;
            remaining = length - t;
            break;
        }
    }
    // More than a pixel inside a thin platform: the box is passing through it.
    if (thin && !twoSided && fx2(dy, push.x, -dx, push.y) > 4096) {
        return false;
    }
    info.displacement += push;
    // The rest of the move slides: slide.x is zeroed for walls, otherwise slide.y for floors and
    // ceilings, and the scaled rest is projected onto (dx, dy). For a floor along (4096, 0) with
    // 4096 remaining and dir (2896, 2896): vx 2896, vy 0, p 2896, so (2896, 0) is added.
    if (remaining > 0) {
        if (testX) {
            info.slide.x = 0;
        } else if (testY) {
            info.slide.y = 0;
        }
        int32_t const vx = fx(fx(dir.x, info.slide.x), remaining);
        int32_t const vy = fx(fx(dir.y, info.slide.y), remaining);
        int32_t const p = fx2(dx, vx, dy, vy);
        info.displacement.x = add(info.displacement.x, fx(dx, p));
        info.displacement.y = add(info.displacement.y, fx(dy, p));
    }
    return true;
}

// Moves position by move, resolving contacts in passes: each pass sweeps the box along the current
// motion, gathers buckets, takes the unhit, allowed segment met at the smallest t, and continues
// with that contact's displacement. The box is never moved between passes; each displacement is
// measured from the start, and only the last one is added to position. The returned list is a
// member and is overwritten by the next call.
VectorCollision::HitList const& VectorCollision::handleCollision(basic_sVector<int>& position,
                                                                 basic_sBox<int> const& box,
                                                                 basic_sVector<int> const& move, bool acceptThin,
                                                                 bool twoSided, Flags<unsigned char> types) const {
    m_hits.clear();
    CollisionAABB2d aabb = CollisionAABB2d::fromBox(box);
    wrapAABB(aabb);
    basic_Vector<int> m = move;
    // Slide factors start at 4096 (1.0) on both axes; a contact that leaves motion to slide zeroes
    // one of them, and later passes inherit that.
    basic_Vector<int> slide(4096, 4096, 0);
    for (;;) {
        basic_sBox<int> sweep;
        // The sweep covers the box at both its start and its end, rounded down to whole pixels.
        sweep.minX = whole(std::min<int64_t>(box.minX, int64_t(box.minX) + m.x));
        sweep.minY = whole(std::min<int64_t>(box.minY, int64_t(box.minY) + m.y));
        sweep.minZ = whole(std::min<int64_t>(box.minZ, int64_t(box.minZ) + m.z));
        sweep.maxX = whole(std::max<int64_t>(box.maxX, int64_t(box.maxX) + m.x));
        sweep.maxY = whole(std::max<int64_t>(box.maxY, int64_t(box.maxY) + m.y));
        sweep.maxZ = whole(std::max<int64_t>(box.maxZ, int64_t(box.maxZ) + m.z));
        if (m_wrap != 0) {
            wrapBox(sweep);
        }
        setupCurrentBuckets(sweep);

        CollisionVector const* best = nullptr;
        CollisionInfo bestInfo;
        auto consider = [&](CollisionVector const& segment) {
            // A segment filed in more than one gathered bucket is tried once per bucket; the
            // strict t comparison keeps the first result.
            if (!types.test(segment.type) || std::find(m_hits.begin(), m_hits.end(), &segment) != m_hits.end()) {
                return;
            }
            CollisionInfo info;
            info.slide = slide;
            // The strict comparison gives ties to the segment found first, so bucket segments win
            // over dynamic ones.
            if (collideAABBWithCV(aabb, segment, m, info, acceptThin, twoSided) &&
                (best == nullptr || info.t < bestInfo.t)) {
                best = &segment;
                bestInfo = info;
            }
        };
        for (Bucket const* bucket : m_currentBuckets) {
            if (bucket != nullptr) {
                for (CollisionVector const* segment : *bucket) {
                    consider(*segment);
                }
            }
        }
        for (CollisionVector const& segment : m_dynamicSegments) {
            consider(segment);
        }
        if (best == nullptr) {
            position += m;
            return m_hits;
        }
        // Each pass adds a segment that later passes skip, so the passes end.
        m_hits.push_back(best);
        m = bestInfo.displacement;
        slide = bestInfo.slide;
    }
}

bool VectorCollision::checkForCollision(basic_uBox<int> const& box, uint8_t types) const {
    return checkBox(box, types, false, 0);
}

bool VectorCollision::checkForCollisionAgainstFlags(basic_uBox<int> const& box, uint8_t types, uint8_t flags) const {
    return checkBox(box, types, true, flags);
}

// Reports whether the box overlaps any segment with a bit of types set and, when withFlags is set,
// a bit of flags; the first overlap ends the scan.
bool VectorCollision::checkBox(basic_uBox<int> const& box, uint8_t types, bool withFlags, uint8_t flags) const {
    CollisionAABB2d aabb = CollisionAABB2d::fromBox(box);
    wrapAABB(aabb);
    auto hits = [&](CollisionVector const& segment) {
        if ((segment.type & types) == 0 || (withFlags && (segment.flags & flags) == 0)) {
            return false;
        }
        basic_Vector<int> push;
        return testAABBVsSegment(aabb, segment, push, true, true);
    };
    // The level's segments are scanned whole, in file order, not by bucket.
    return std::any_of(m_segments.begin(), m_segments.end(), hits) ||
           std::any_of(m_dynamicSegments.begin(), m_dynamicSegments.end(), hits);
}

// Tests the line from from to to against the segments in the buckets at its bounding rectangle's
// corners, then against every dynamic segment, and returns on the first allowed segment it meets.
bool VectorCollision::checkForCollision(basic_uVector<int> const& from, basic_uVector<int> const& to,
                                        uint8_t types) const {
    int64_t const spanX = int64_t(to.x) - from.x;
    int64_t const spanY = int64_t(to.y) - from.y;
    basic_Vector<int> const span(wrap32(spanX), wrap32(spanY), wrap32(int64_t(to.z) - from.z));
    int32_t const length = span.getLen();
    CollisionSegment2d query;
    // The query is centred halfway between the ends: from (0, 0) to (8192, 4096) gives centre
    // (4096, 2048).
    query.centerX = wrap32(std::min<int64_t>(from.x, to.x) + abs64(spanX) / 2);
    query.centerY = wrap32(std::min<int64_t>(from.y, to.y) + abs64(spanY) / 2);
    query.halfLength = length / 2;
    // From equal to to has no direction: the quotients give 0 and the segment is a point.
    query.dirX = fxDiv(span.x, length);
    query.dirY = fxDiv(span.y, length);
    setupBuckets(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y));
    auto meets = [&](CollisionVector const& segment) {
        return (segment.type & types) != 0 && testSegmentVsSegment(query, segment);
    };
    for (Bucket const* bucket : m_currentBuckets) {
        if (bucket != nullptr) {
            for (CollisionVector const* segment : *bucket) {
                if (meets(*segment)) {
                    return true;
                }
            }
        }
    }
    return std::any_of(m_dynamicSegments.begin(), m_dynamicSegments.end(), meets);
}

// Intersects two centred segments. cross is the 20.12 cross product of their directions; when it
// is nonzero, ta and tb are each segment's signed distance from its centre to the crossing point,
// and the segments meet when each lies within its half length. For a along x centred at the origin
// and b along y centred at (8192, 0): cross -4096, inverse -4096, ta 8192, tb 0.
bool VectorCollision::testSegmentVsSegment(CollisionSegment2d const& a, CollisionSegment2d const& b) {
    int32_t const cross = fx2(a.dirY, b.dirX, -int64_t(b.dirY), a.dirX);
    int64_t const deltaX = int64_t(b.centerX) - a.centerX;
    int64_t const deltaY = int64_t(b.centerY) - a.centerY;
    if (cross != 0) {
        int32_t const inverse = fxDiv(4096, cross);
        int64_t const ta = fx(inverse, fx2(b.dirX, deltaY, -int64_t(b.dirY), deltaX));
        if (abs64(ta) > a.halfLength) {
            return false;
        }
        int64_t const tb = fx(inverse, fx2(a.dirX, deltaY, -int64_t(a.dirY), deltaX));
        return abs64(tb) <= b.halfLength;
    }
    // Parallel: they meet when they lie on one line (coinciding centres included).
    basic_Vector<int> unit(wrap32(deltaX), wrap32(deltaY), 0);
    unit.setLen(4096);
    return fx2(unit.x, b.dirY, -int64_t(unit.y), b.dirX) == 0;
}

// Returns the smallest surface height above y (the least value greater than y) of the non-vertical
// floor segments spanning x, or INT_MIN when there is none.
int VectorCollision::findGround(int x, int y, bool includeThin, bool includeDynamic) const {
    bool found = false;
    int best = INT_MIN;
    auto consider = [&](CollisionVector const& segment) {
        if (segment.type != CollisionVector::TYPE_FLOOR || segment.dirX == 0 ||
            ((segment.flags & CollisionVector::FLAG_THIN) != 0 && !includeThin)) {
            return;
        }
        // Skips segments whose x extent, halfLength times |dirX| on each side of the centre, does
        // not reach x.
        if (abs64(int64_t(segment.centerX) - x) - fx(segment.halfLength, abs64(segment.dirX)) > 0) {
            return;
        }
        // Height on the segment's line at x: slope is dirY / dirX, so a segment centred at (0,
        // 40960) with slope 2048 (one half) gives 40960 + 4096 at x = 8192.
        int32_t const slope = fxDiv(segment.dirY, segment.dirX);
        int64_t const surface = int64_t(segment.centerY) + fx(x, slope) - fx(segment.centerX, slope);
        if (surface > y && (!found || surface < best)) {
            best = wrap32(surface);
            found = true;
        }
    };
    // Only the bucket column under x is searched, through all its rows.
    int64_t const column = int64_t(x) >> kBucketShift;
    if (column >= 0 && column < int64_t(m_bucketCols)) {
        for (uint32_t row = 0; row < m_bucketRows; ++row) {
            for (CollisionVector const* segment : m_buckets[size_t(row) * m_bucketCols + size_t(column)]) {
                consider(*segment);
            }
        }
    }
    if (includeDynamic) {
        for (CollisionVector const& segment : m_dynamicSegments) {
            consider(segment);
        }
    }
    return found ? best : INT_MIN;
}

// Returns the offset that moves center into the world range on one axis (0 for x, any other value
// for y), or 0 when wrapping is off.
int32_t VectorCollision::wrapShift(int32_t center, int axis) const {
    if (m_wrap == 0) {
        return 0;
    }
    int64_t const min = axis == 0 ? m_worldMin.x : m_worldMin.y;
    int64_t const max = axis == 0 ? m_worldMax.x : m_worldMax.y;
    // A world of no size on an axis does not wrap on it (repeated steps of 0 would never end).
    return wrap32(wrapInto(center, min, max) - center);
}

// Only the centre moves and the half sizes stay the same, so a box near an edge can still extend
// past it.
void VectorCollision::wrapAABB(CollisionAABB2d& box) const {
    box.centerX = add(box.centerX, wrapShift(box.centerX, 0));
    box.centerY = add(box.centerY, wrapShift(box.centerY, 1));
}

}  // namespace dslib
