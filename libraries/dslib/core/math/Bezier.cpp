#include "dslib/core/math/Bezier.h"

#include "dslib/core/math/Math.h"

namespace dslib {

Bezier4Path::Bezier4Path(const BezierPoint* points, unsigned count)
    : m_points(points), m_count(count), m_numSections(0), m_invNumSections(0) {
    m_numSections = getNumSections();
    // 1 / sections in 20.12; an empty path has no sections to divide by.
    if (m_numSections > 0) {
        m_invNumSections = static_cast<int>(((uint64_t(1) << 44) / (uint64_t(m_numSections) * 4096)) >> 20);
    }
}

int Bezier4Path::getNumSections() const {
    if (m_points == nullptr || m_count < 4) {
        return 0;
    }
    return static_cast<int>((m_count - 1) / 3);
}

basic_sVector<int> Bezier4Path::operator()(int t) const {
    if (m_numSections == 0) {
        return basic_sVector<int>(0, 0, 0);
    }
    // t spans the whole path: scaled by the section count, its whole part picks the section and the
    // rest is the parameter within it. The end of the path belongs to the last section.
    const int64_t clamped = t < 0 ? 0 : (t > 4096 ? 4096 : t);
    const int64_t scaled = clamped * m_numSections;
    int64_t section = scaled >> 12;
    if (section >= m_numSections) {
        section = m_numSections - 1;
    }
    const int local = static_cast<int>(scaled - section * 4096);
    const BezierPoint* p = m_points + section * 3;
    const BezierPoint r = Math::bezier(p[0], p[1], p[2], p[3], local);
    return basic_sVector<int>(r.x, r.y, 0);
}

CachedBezier4Path::CachedBezier4Path(const BezierPoint* points, unsigned count) : Bezier4Path(points, count) {}

basic_sVector<int> CachedBezier4Path::operator()(int t) const {
    const auto found = m_cache.find(t);
    if (found != m_cache.end()) {
        return found->second;
    }
    const basic_sVector<int> point = Bezier4Path::operator()(t);
    m_cache.emplace(t, point);
    return point;
}

void CachedBezier4Path::clearCache() {
    m_cache.clear();
}

}  // namespace dslib
