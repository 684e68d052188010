#include "dslib/simulation/Ribbon.h"

#include <algorithm>
#include <limits>

#include "libraries/dslib/gfx/FixedMath.h"

namespace dslib {
namespace ribbon {

namespace {

using gfx_fx::kOne;
using gfx_fx::wrap32;
using Fx = X<int, 12u>;

// Velocities and ages grow every frame for as long as a sample is held (samples never expire), so
// they stop at the 32-bit limits instead of wrapping: a sample falling for days must not turn round
// and fly up, nor an old one become the youngest.
int32_t saturate(int64_t value)
{
    return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()),
                                                  std::numeric_limits<int32_t>::min()));
}

// Edges move by the same clamped sum, so a fall always ends on the floor rather than wrapping to the
// top of the world.
void moveEdge(basic_uVector<int>& edge, basic_uVector<int> const& move)
{
    edge.set(saturate(int64_t(edge.x) + move.x), saturate(int64_t(edge.y) + move.y), saturate(int64_t(edge.z) + move.z));
}

basic_uVector<int> sumOf(basic_uVector<int> const (&table)[4], unsigned int count)
{
    basic_uVector<int> sum;
    for (unsigned int i = 0; i < count; ++i) sum += table[i];
    return sum;
}

}  // namespace

Ribbon::Ribbon(PositionSource positionSource, ColourSource colourSource)
    : m_positionSource(positionSource), m_colourSource(colourSource), m_samples(m_maxSamples)
{
    m_storage.reserve(kMaxSubdivisions);
}

Ribbon::~Ribbon() = default;

void Ribbon::update()
{
    if (m_positionSource.empty()) {
        setActive(false);
        setVisible(false);
        return;
    }
    RibbonSample head;
    if (m_positionSource(head.edge0, head.edge1)) {
        basic_sVector<int> const at = getPosition();
        head.edge0 -= at;
        head.edge1 -= at;
        if (m_count == 0 || m_sampleThreshold < 0 || !insideThreshold(head, back())) insertSample(head);
    }
    for (uint32_t i = 0; i < m_count; ++i) {
        RibbonSample& s = m_samples[(m_front + i) % m_samples.size()];
        s.age = saturate(int64_t(s.age) + m_timeStep);
        applyPhysics(s, Fx::fromRaw(m_gravity));
        // The head stays where its source put it this frame.
        if (i + 1 < m_count) applyVelocity(s);
    }
    if ((m_flags & FLAG_CLAMP_LENGTH) != 0 && m_count >= 2) {
        size_t const size = m_samples.size();
        for (uint32_t i = m_count - 1; i-- > 0;) {
            clampLength(m_samples[(m_front + i) % size], m_samples[(m_front + i + 1) % size]);
        }
    }
    if (m_maxAge != 0) {
        while (m_count > 0 && front().age > m_maxAge) popFront();
    }
}

void Ribbon::reCenterRibbon(basic_sVector<int> const& p)
{
    basic_uVector<int> const delta = basic_uVector<int>(p) - getPosition();
    for (uint32_t i = 0; i < m_count; ++i) {
        RibbonSample& s = m_samples[(m_front + i) % m_samples.size()];
        s.edge0 -= delta;
        s.edge1 -= delta;
    }
    Object::setPosition(p);
}

void Ribbon::setMaxSegmentCount(unsigned int n)
{
    if (n == 0) return;
    m_maxSamples = n;
    if (n != m_samples.size()) liveResize();
}

void Ribbon::liveResize()
{
    std::vector<RibbonSample> ring(m_maxSamples);
    uint32_t const n = std::min(m_count, m_maxSamples);
    for (uint32_t i = 0; i < n; ++i) ring[i] = getSample(i);
    m_front = 0;
    m_back = n < m_maxSamples ? n : 0;
    m_count = n;
    m_samples.swap(ring);
}

void Ribbon::setTexture(ResourceRef<SpriteResourceData, 0> const& texture, unsigned int a, unsigned int b)
{
    // The handle loads the new texture before it lets the old one go.
    m_texture.handle = texture;
    m_texture.textureArg1 = a;
    m_texture.textureArg2 = b;
    setupTexture();
}

void Ribbon::setTextureMapped(ResourceRef<SpriteResourceData, 0> const& texture, TextureMapping mapping,
                              TextureCallback callback, unsigned int a, unsigned int b)
{
    m_flags |= FLAG_TEXTURE_MAPPED;
    m_textureMapping = mapping;
    m_textureCallback = callback;
    setTexture(texture, a, b);
}

void Ribbon::insertSample(RibbonSample& s)
{
    if (m_count <= 1) {
        pushBack(s);
        return;
    }
    RibbonSample last = back();
    popBack();
    // The points predicted after the control sample before last are taken off; their velocities
    // and ages go to the final points that replace them. The ring's flags never change, so the
    // tangents are always predicted.
    m_storage.clear();
    uint32_t const k = std::min(m_count, m_lastSubdivisions);
    for (uint32_t i = 0; i < k; ++i) {
        m_storage.push_back(RibbonSampleStorage{back().velocity, back().age});
        popBack();
    }
    // A ring smaller than two heads and their points may have lost the control sample before last:
    // then there is no curve to redo.
    if (m_count > 0) {
        // A copy: pushing the final points may reuse its slot in a small ring.
        RibbonSample const prev = back();
        setFinalTans(prev, last, s);
        pushFinalPoints(prev, unsigned(m_storage.size()), last, m_storage);
    }
    pushBack(last);
    setPredictiveTans(last, s);
    m_lastSubdivisions = getSubdivisions(last, s);
    pushPredictedPoints(last, m_lastSubdivisions, s);
    pushBack(s);
}

void Ribbon::pushBack(RibbonSample const& s)
{
    if (m_count == m_samples.size()) popFront();
    m_samples[m_back] = s;
    m_back = uint32_t((m_back + 1) % m_samples.size());
    ++m_count;
}

void Ribbon::popFront()
{
    if (m_count == 0) return;
    --m_count;
    m_front = uint32_t((m_front + 1) % m_samples.size());
}

void Ribbon::popBack()
{
    if (m_count == 0) return;
    --m_count;
    m_back = m_back == 0 ? uint32_t(m_samples.size() - 1) : m_back - 1;
}

Ribbon::RibbonSample& Ribbon::front() { return m_samples[m_front]; }
Ribbon::RibbonSample const& Ribbon::front() const { return m_samples[m_front]; }
Ribbon::RibbonSample& Ribbon::back() { return m_samples[m_back == 0 ? m_samples.size() - 1 : m_back - 1]; }
Ribbon::RibbonSample const& Ribbon::back() const
{
    return m_samples[m_back == 0 ? m_samples.size() - 1 : m_back - 1];
}

basic_uVector<int> Ribbon::getSampleCenter(RibbonSample const& s)
{
    // Half of the exact sum, halves rounded up.
    auto half = [](int32_t a, int32_t b) { return wrap32(((int64_t(a) + b) * 2048 + 2048) >> 12); };
    return basic_uVector<int>(half(s.edge0.x, s.edge1.x), half(s.edge0.y, s.edge1.y), half(s.edge0.z, s.edge1.z));
}

X<int, 12u> Ribbon::getDistance(RibbonSample const& a, RibbonSample const& b)
{
    basic_uVector<int> const d = getSampleCenter(a) - getSampleCenter(b);
    // Beyond the 32-bit range a distance reads as the largest one, not as a negative one.
    uint64_t const length = gfx_fx::length64(d.x, d.y, d.z);
    return Fx::fromRaw(int32_t(std::min<uint64_t>(length, uint64_t(std::numeric_limits<int32_t>::max()))));
}

bool Ribbon::insideThreshold(RibbonSample const& a, RibbonSample const& b) const
{
    return m_sampleThreshold >= getDistance(a, b).raw;
}

unsigned int Ribbon::getSubdivisions(RibbonSample const& a, RibbonSample const& b) const
{
    int32_t const distance = getDistance(a, b).raw;
    if (distance <= m_segmentLength) return 0;
    int64_t const parts = ((int64_t(distance) << 12) / m_segmentLength) >> 12;
    return unsigned(std::min<int64_t>(parts, kMaxSubdivisions));
}

void Ribbon::clampLength(RibbonSample& s, RibbonSample const& newer) const
{
    auto clampEdge = [this](basic_uVector<int>& edge, basic_uVector<int> const& anchor) {
        basic_uVector<int> const d = edge - anchor;
        uint64_t const length = gfx_fx::length64(d.x, d.y, d.z);
        if (int64_t(m_segmentLength) >= int64_t(length)) return;
        Fx const factor = Fx::fromRaw(int32_t((int64_t(m_segmentLength) << 12) / int64_t(length)));
        edge = anchor + d * factor;
    };
    clampEdge(s.edge0, newer.edge0);
    clampEdge(s.edge1, newer.edge1);
}

void Ribbon::applyPhysics(RibbonSample& s, X<int, 12u> gravity) const
{
    s.velocity.y = saturate(int64_t(s.velocity.y) - ((int64_t(gravity.raw) * m_timeStep) >> 12));
}

void Ribbon::applyVelocity(RibbonSample& s) const
{
    auto step = [this](int32_t v) { return wrap32((int64_t(v) * m_timeStep + 2048) >> 12); };
    basic_uVector<int> const move(step(s.velocity.x), step(s.velocity.y), step(s.velocity.z));
    moveEdge(s.edge0, move);
    moveEdge(s.edge1, move);
    if (m_floorClamp != 0) {
        int32_t const floor = wrap32(int64_t(m_floorHeight) - getPosition().y);
        if (s.edge0.y < floor) s.edge0.y = floor;
        if (s.edge1.y < floor) s.edge1.y = floor;
    }
}

basic_uVector<int> Ribbon::predictNext(basic_uVector<int> const& value, basic_uVector<int> (&table)[4]) const
{
    unsigned int const n = std::min<uint32_t>(m_count, 3);
    // Highest difference first, so each one is formed from the old lower entries.
    for (unsigned int k = n; k >= 1; --k) table[k] = value - sumOf(table, k);
    table[0] = value;
    return sumOf(table, n + 1);
}

void Ribbon::setPredictiveTans(RibbonSample const& last, RibbonSample& s)
{
    s.arriveTan0 = predictNext(last.arriveTan0, m_history[0]);
    s.leaveTan0 = predictNext(last.leaveTan0, m_history[1]);
    s.arriveTan1 = predictNext(last.arriveTan1, m_history[2]);
    s.leaveTan1 = predictNext(last.leaveTan1, m_history[3]);
}

void Ribbon::setFinalTans(RibbonSample const& prev, RibbonSample& cur, RibbonSample const& next) const
{
    // Tension, continuity and bias factors, each product truncated, left to right.
    auto mul = gfx_fx::mul;
    int32_t const oneMinusT = kOne - m_tension;
    int32_t const onePlusC = kOne + m_continuity;
    int32_t const oneMinusC = kOne - m_continuity;
    int32_t const onePlusB = kOne + m_bias;
    int32_t const oneMinusB = kOne - m_bias;
    Fx const a1 = Fx::fromRaw(mul(m_tangentScale, mul(onePlusB, mul(onePlusC, oneMinusT))));
    Fx const a2 = Fx::fromRaw(mul(m_tangentScale, mul(mul(oneMinusT, oneMinusC), oneMinusB)));
    Fx const a3 = Fx::fromRaw(mul(m_tangentScale, mul(mul(oneMinusT, oneMinusC), onePlusB)));
    Fx const a4 = Fx::fromRaw(mul(m_tangentScale, mul(oneMinusB, mul(onePlusC, oneMinusT))));

    basic_uVector<int> const in0 = cur.edge0 - prev.edge0;
    basic_uVector<int> const out0 = next.edge0 - cur.edge0;
    basic_uVector<int> const in1 = cur.edge1 - prev.edge1;
    basic_uVector<int> const out1 = next.edge1 - cur.edge1;
    cur.arriveTan0 = in0 * a1 + out0 * a2;
    cur.leaveTan0 = in0 * a3 + out0 * a4;
    cur.arriveTan1 = in1 * a1 + out1 * a2;
    cur.leaveTan1 = in1 * a3 + out1 * a4;
}

Ribbon::RibbonSample Ribbon::curvePoint(RibbonSample const& start, unsigned int i, unsigned int k,
                                        RibbonSample const& end, int32_t& u) const
{
    u = int32_t((int64_t(i) << 24) / (int64_t(k + 1) << 12));
    int32_t const u2 = gfx_fx::mul(u, u);
    int32_t const u3 = gfx_fx::mul(u2, u);
    Fx const h00 = Fx::fromRaw(2 * u3 - 3 * u2 + kOne);
    Fx const h10 = Fx::fromRaw(u3 - 2 * u2 + u);
    Fx const h01 = Fx::fromRaw(-2 * u3 + 3 * u2);
    Fx const h11 = Fx::fromRaw(u3 - u2);
    RibbonSample p;
    p.edge0 = start.edge0 * h00 + start.leaveTan0 * h10 + end.edge0 * h01 + end.arriveTan0 * h11;
    p.edge1 = start.edge1 * h00 + start.leaveTan1 * h10 + end.edge1 * h01 + end.arriveTan1 * h11;
    return p;
}

void Ribbon::pushPredictedPoints(RibbonSample const& start, unsigned int k, RibbonSample const& end)
{
    for (unsigned int i = 1; i <= k; ++i) {
        int32_t u = 0;
        RibbonSample p = curvePoint(start, i, k, end, u);
        // A point nearer the start is older: it has fallen for longer.
        p.velocity.set(0, wrap32((int64_t(kOne - u) * -int64_t(m_gravity)) >> 12), 0);
        p.age = wrap32((int64_t(kOne - u) * m_timeStep) >> 12);
        pushBack(p);
    }
}

void Ribbon::pushFinalPoints(RibbonSample const& start, unsigned int k, RibbonSample const& end,
                             std::vector<RibbonSampleStorage>& storage)
{
    for (unsigned int i = 1; i <= k; ++i) {
        int32_t u = 0;
        RibbonSample p = curvePoint(start, i, k, end, u);
        // Stored newest first, so the last entry belongs to the oldest point.
        if (!storage.empty()) {
            p.velocity = storage.back().velocity;
            p.age = storage.back().age;
            storage.pop_back();
        }
        pushBack(p);
    }
}

}  // namespace ribbon
}  // namespace dslib
