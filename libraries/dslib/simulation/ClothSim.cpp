/*
 * Simulates a cloth or rope with Verlet integration in 20.12 fixed point. Vertices hold a
 * position, a previous position and an acceleration, and constraints join vertex pairs at rest
 * lengths. Each update sets gravity as every vertex's acceleration, integrates, then relaxes the
 * constraints for the set number of passes, re-pinning one vertex to the object's position after
 * each pass. The line and ribbon builders clear and refill both lists, and model text appends to
 * them. Rendering draws each constraint as a 2D line in whole pixels.
 */
#include "dslib/simulation/ClothSim.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Primitives.h"
#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceManager.h"
#include "libraries/dslib/gfx/FixedMath.h"

namespace dslib {

namespace {

using gfx_fx::kOne;
using gfx_fx::wrap32;
using Fx = X<int, 12u>;

constexpr int32_t kDiagonalFactor = 5792;  // 1.4140625, the strip's diagonal over its side

// Saturates rather than wraps: strtol can return values beyond 32 bits where long is 64 bits.
int32_t clampToInt(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// A decimal read as the C library's atof reads it, to 20.12 with halves away from zero. Model texts
// are outside data: a value beyond the 32-bit range is held at its limit and a NaN reads as 0
// instead of an undefined conversion.
int32_t readCoordinate(char const* begin, char const* end)
{
    std::string const text(begin, end);
    double const value = std::strtod(text.c_str(), nullptr);
    // Only NaN compares unequal to itself.
    if (value != value) return 0;
    // 0.5 scales to 2048.5 and truncates to 2048, while -0.0002 gives -0.8192 - 0.5 = -1.3192 and
    // truncates to -1.
    double const scaled = value > 0 ? value * 4096.0 + 0.5 : value * 4096.0 - 0.5;
    if (scaled >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return int32_t(scaled);
}

// A face reference as atoi reads it (7/3/2 reads 7, nothing reads 0), made 0-based; kept in 64 bits
// so that no reference wraps round into the vertex range.
int64_t readIndex(char const* begin, char const* end)
{
    std::string const text(begin, end);
    // The subtraction is done in 64 bits: reference 0 becomes -1 and INT32_MIN stays below zero
    // instead of wrapping, and join rejects both.
    return int64_t(clampToInt(std::strtol(text.c_str(), nullptr, 10))) - 1;
}

char const* findSpace(char const* p, char const* end)
{
    // Returns end when there is no space, so the last field runs to the end of the line.
    void const* space = p < end ? std::memchr(p, ' ', size_t(end - p)) : nullptr;
    return space != nullptr ? static_cast<char const*>(space) : end;
}

// The distance between two points as a 20.12 length, from differences that wrap as the engine's do.
int32_t distanceOf(basic_uVector<int> const& a, basic_uVector<int> const& b)
{
    basic_uVector<int> const d = b - a;
    uint64_t const length = gfx_fx::length64(d.x, d.y, d.z);
    // Lengths above INT32_MAX are held at it.
    return int32_t(std::min<uint64_t>(length, uint64_t(std::numeric_limits<int32_t>::max())));
}

}  // namespace

const basic_uVector<int> ClothSim::ms_defaultPosVector(0, 0, 0);

ClothSim::ClothSim(unsigned int iterations_, basic_uVector<int> const& gravity_)
    : gravity(gravity_), iterations(iterations_)
{
    // Drawn by camera 0 in every screen arrangement.
    setCameraIndices(0, 0);
}

ClothSim::~ClothSim() = default;

// Forces are set before integrating, and constraints run last, so the pinned vertex ends each
// update at the object's position.
void ClothSim::update()
{
    accumulateForces();
    verlet();
    satisfyConstraints();
}

void ClothSim::render()
{
    for (Constraint const& c : constraints) drawLine(c.vertexA, c.vertexB);
}

void ClothSim::satisfyConstraints()
{
    int64_t const count = int64_t(vertices.size());
    for (uint32_t pass = 0; pass < iterations; ++pass) {
        for (Constraint const& c : constraints) {
            // The lists are open to their owner: a constraint naming no vertex is passed over.
            if (c.vertexA < 0 || c.vertexA >= count || c.vertexB < 0 || c.vertexB >= count) continue;
            ClothVertex& a = vertices[size_t(c.vertexA)];
            ClothVertex& b = vertices[size_t(c.vertexB)];
            basic_uVector<int> const d = b.position - a.position;
            int64_t const length = int64_t(gfx_fx::length64(d.x, d.y, d.z));
            // Two ends on one point give no direction to correct along: the pair is left for this
            // pass (the integration moves them apart, or it joins a vertex to itself).
            if (length == 0) continue;
            // The relative error (length - rest) / length is in 20.12. For example, length 8192
            // with rest 4096 gives 2048 (0.5), so each end moves a quarter of d toward the other
            // and the pair ends at 4096.
            Fx const error = Fx::fromRaw(wrap32(((length - c.restLength) * kOne) / length));
            basic_uVector<int> const half = d * Fx::fromRaw(2048);
            basic_uVector<int> const correction = half * error;
            a.position += correction;
            b.position -= correction;
        }
        // Re-pinned after every pass, so the other vertices relax toward a fixed end. clearAll
        // sets the pin back to 0, the first vertex.
        if (pinnedVertex >= 0 && pinnedVertex < count) {
            vertices[size_t(pinnedVertex)].position = getPosition();
        }
    }
}

// The cloth type is ignored, and the cloth is only emptied.
void ClothSim::initialize(ClothType)
{
    clearAll();
}

void ClothSim::createLine(basic_sVector<int> const& start, basic_sVector<int> const& end, unsigned int count,
                          X<int, 12u> restLength)
{
    clearAll();
    if (count == 0) return;
    // Builds count + 1 vertices (start, count - 1 stepped points, then end) and count constraints,
    // so count 1 gives just start and end joined once.
    vertices.reserve(size_t(count) + 2);
    appendVertex(start, gravity);
    if (count > 1) {
        basic_uVector<int> const step = stepOf(start, end, count);
        basic_uVector<int> point = start;
        for (unsigned int k = 1; k < count; ++k) {
            point += step;
            appendVertex(point, gravity);
        }
    }
    appendVertex(end, gravity);
    for (unsigned int k = 0; k < count; ++k) {
        // Each constraint joins k + 1 to k at the same rest length and is pushed directly, with no
        // duplicate check.
        constraints.push_back(Constraint{int32_t(k + 1), int32_t(k), restLength.raw});
    }
}

void ClothSim::createRibbon(basic_sVector<int> const& start, basic_sVector<int> const& end, unsigned int count,
                            X<int, 12u> restLength)
{
    clearAll();
    if (count == 0) return;
    int32_t const rest = restLength.raw;
    // Builds 2 * count vertices: start at 0, then the pair (point, point + across) at 2m - 1 and
    // 2m for m = 1 to count - 1, then end at 2 * count - 1.
    vertices.reserve(2 * (size_t(count) + 1));
    appendVertex(start, gravity);
    if (count > 1) {
        basic_uVector<int> const step = stepOf(start, end, count);
        basic_uVector<int> const across(rest, 0, 0);
        basic_uVector<int> point = start;
        for (unsigned int k = 1; k < count; ++k) {
            point += step;
            appendVertex(point, gravity);
            appendVertex(point + across, gravity);
        }
    }
    appendVertex(end, gravity);

    // Diagonals are about 1.414 times the rest length.
    int32_t const diagonal = Fx::mulRound(rest, kDiagonalFactor);
    join(0, 1, rest);
    join(0, 2, rest);
    // Each inner pair gets a rung, two side rails to the next pair and two crossing diagonals.
    for (int64_t m = 1; m <= int64_t(count) - 2; ++m) {
        int64_t const i = 2 * m - 1;
        int64_t const j = 2 * m;
        join(i, j, rest);
        join(i, i + 2, rest);
        join(i, j + 2, diagonal);
        join(j, i + 2, diagonal);
        join(j, j + 2, rest);
    }
    int64_t const n = 2 * int64_t(count);
    // The last pair's rung, then end joined to both of its points. For count 1, join drops
    // out-of-range pairs and duplicates, leaving only start to end.
    join(n - 3, n - 2, rest);
    join(n - 1, n - 2, rest);
    join(n - 1, n - 3, rest);
}

void ClothSim::loadModel(std::string const& name)
{
    ResourceRef<BinaryResourceData, 1> resource;
    // The model is read from name + ".obj". With no manager or no data the cloth stays as it was,
    // and loaded vertices and constraints add to the existing ones.
    if (ResourceManager* resources = theDSLib.m_pResourceManager) resource = resources->getNonSafe(name + ".obj");
    BinaryResourceData const* data = resource.getData();
    if (data == nullptr || data->data() == nullptr) return;
    char const* text = reinterpret_cast<char const*>(data->data());
    loadModelText(text, text + data->size());
}

void ClothSim::loadModelText(char const* begin, char const* end)
{
    if (begin == nullptr || end == nullptr || end < begin) return;
    // Text stops at the first NUL, if there is one.
    if (void const* nul = std::memchr(begin, '\0', size_t(end - begin))) end = static_cast<char const*>(nul);
    std::vector<int64_t> indices;
    for (char const* line = begin; line < end;) {
        char const* next = static_cast<char const*>(std::memchr(line, '\n', size_t(end - line)));
        char const* stop = next != nullptr ? next : end;
        // Lines are told apart by their first character alone, and all other lines are ignored.
        if (stop > line && line[0] == 'v') {
            // v, two spaces, then x, y and z: x is read from the fourth character on.
            char const* xBegin = stop - line > 3 ? line + 3 : stop;
            char const* xEnd = findSpace(xBegin, stop);
            char const* yBegin = xEnd < stop ? xEnd + 1 : stop;
            char const* yEnd = findSpace(yBegin, stop);
            char const* zBegin = yEnd < stop ? yEnd + 1 : stop;
            // Model vertices start with zero acceleration until accumulateForces sets gravity on
            // the next update.
            appendVertex(basic_uVector<int>(readCoordinate(xBegin, xEnd), readCoordinate(yBegin, yEnd),
                                            readCoordinate(zBegin, stop)),
                         ms_defaultPosVector);
        } else if (stop > line && line[0] == 'f') {
            indices.clear();
            // References start at the third character. An empty field, such as between two spaces,
            // reads as reference 0, which is index -1 and is rejected by join.
            char const* p = stop - line > 2 ? line + 2 : stop;
            for (;;) {
                char const* space = findSpace(p, stop);
                indices.push_back(readIndex(p, space));
                if (space == stop) break;
                p = space + 1;
            }
            int64_t const count = int64_t(vertices.size());
            auto at = [&](int64_t index) -> basic_uVector<int> const& {
                return index >= 0 && index < count ? vertices[size_t(index)].position : ms_defaultPosVector;
            };
            for (size_t i = 0; i < indices.size(); ++i) {
                // Each consecutive pair, then the pair that closes the face.
                int64_t const a = i + 1 < indices.size() ? indices[i] : indices.back();
                int64_t const b = i + 1 < indices.size() ? indices[i + 1] : indices.front();
                join(a, b, distanceOf(at(a), at(b)));
            }
        }
        line = next != nullptr ? next + 1 : end;
    }
}

void ClothSim::initToPosition(basic_sVector<int> const& position)
{
    // Position and previous position move by the same delta, so the move carries no velocity into
    // verlet.
    basic_uVector<int> const delta = basic_uVector<int>(position) - getPosition();
    for (ClothVertex& v : vertices) {
        v.position += delta;
        v.previousPosition += delta;
    }
}

// A linear search in which (a, b) also matches (b, a).
bool ClothSim::hasConstraint(int a, int b) const
{
    for (Constraint const& c : constraints) {
        if ((c.vertexA == a && c.vertexB == b) || (c.vertexA == b && c.vertexB == a)) return true;
    }
    return false;
}

void ClothSim::accumulateForces()
{
    // Overwrites the acceleration each update, so it is always exactly gravity.
    for (ClothVertex& v : vertices) v.acceleration = gravity;
}

void ClothSim::verlet()
{
    // No time step and no damping: the last move carries on in full.
    for (ClothVertex& v : vertices) {
        basic_uVector<int> const old = v.position;
        // Computes x' = 2x - x_prev + a in raw units: position 100, previous 90 and acceleration 5
        // give 115.
        v.position = v.acceleration + old + old - v.previousPosition;
        v.previousPosition = old;
    }
}

void ClothSim::drawLine(int a, int b)
{
    if (a < 0 || b < 0 || size_t(a) >= vertices.size() || size_t(b) >= vertices.size()) return;
    basic_uVector<int> const& from = vertices[size_t(a)].position;
    basic_uVector<int> const& to = vertices[size_t(b)].position;
    // Shifting by 12 drops the fraction to whole pixels, and only x and y are drawn.
    dslib::drawLine(from.x >> 12, from.y >> 12, to.x >> 12, to.y >> 12, -kOne, getColor(), 31, 2);
}

void ClothSim::clearAll()
{
    // Swapping with an empty vector frees the capacity as well as the elements.
    std::vector<ClothVertex>().swap(vertices);
    constraints.clear();
    pinnedVertex = 0;
}

void ClothSim::appendVertex(basic_uVector<int> const& position, basic_uVector<int> const& acceleration)
{
    vertices.push_back(ClothVertex{position, position, acceleration});
}

void ClothSim::join(int64_t a, int64_t b, int32_t restLength)
{
    int64_t const count = int64_t(vertices.size());
    if (a < 0 || a >= count || b < 0 || b >= count) return;
    // Duplicates in either order are dropped, so an edge shared by two faces becomes one
    // constraint.
    if (hasConstraint(int(a), int(b))) return;
    constraints.push_back(Constraint{int32_t(a), int32_t(b), restLength});
}

basic_uVector<int> ClothSim::stepOf(basic_sVector<int> const& start, basic_sVector<int> const& end, unsigned int count)
{
    // 1 / (count - 1) in 20.12, rounded down, then each axis's rounded product.
    Fx const r = Fx::fromRaw(int32_t(kOne / int64_t(count - 1)));
    return (basic_uVector<int>(end) - start) * r;
}

}  // namespace dslib
