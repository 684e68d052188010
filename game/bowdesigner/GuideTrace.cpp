/*
 * Follows the stylus along guide points cut into strokes at gaps of kReach or more. step turns
 * each event into a touch-down, a lift or a drag, and every point reached passes through
 * afterProgress, which ends the stroke, ends the path or sets the next target. load must come
 * before the first step, and m_current, m_target, m_strokeState and m_offPath carry the trace from
 * one event to the next.
 */
#include "game/bowdesigner/GuideTrace.h"

#include <utility>

namespace game::bowdesigner {

namespace {

using Point = GuideTrace::Point;

// The direction of v as a 20.12 unit vector (the vectors' own division: 32 extra fraction bits).
Point unit(Point v)
{
    v.normalize();
    return v;
}

}  // namespace

void GuideTrace::load(std::vector<Point> points)
{
    m_points = std::move(points);
    // Index 0 always starts the first stroke. Example: points at x 0, 10, 40 and 45 pixels have
    // one gap of 30, so the starts are {0, 2} and the strokes run from 0 to 1 and from 2 to 3.
    m_strokeStarts.assign(1, 0);
    for (uint32_t i = 1; i < m_points.size(); ++i) {
        if (length(m_points[i] - m_points[i - 1]) >= kReach) {
            m_strokeStarts.push_back(i);
        }
    }
    m_nextStroke = 0;
    m_current = 0;
    m_shownFrame = 0;
    m_offPath = 0;
    if (m_points.empty()) {
        // No point to reach: the fold must not wait for a stroke that cannot be drawn.
        m_strokeStart = 0;
        m_strokeEnd = 0;
        m_target = Point();
        m_strokeState = STROKE_ALL_TRACED;
        return;
    }
    startNewStroke();
}

void GuideTrace::startNewStroke()
{
    if (m_points.empty() || m_nextStroke >= m_strokeStarts.size()) {
        return;
    }
    m_strokeStart = m_strokeStarts[m_nextStroke];
    // Each stroke ends just before the next one's start, so with starts {0, 2} and four points
    // stroke 0 ends at 1 and stroke 1 ends at 3.
    m_strokeEnd = m_nextStroke + 1 < m_strokeStarts.size() ? m_strokeStarts[m_nextStroke + 1] - 1 : lastIndex();
    m_current = m_strokeStart;
    m_target = m_points[m_strokeStart];
    m_strokeState = STROKE_WAITING;
    ++m_nextStroke;
}

GuideTrace::Outcome GuideTrace::step(bool touching, bool wasTouching, Point const& p, Point const& delta)
{
    if (!touching) {
        if (wasTouching && m_strokeState == STROKE_TRACING) {
            strokeFailed();
            return FAILED;
        }
        return NOTHING;
    }
    if (!wasTouching && m_strokeState == STROKE_WAITING) {
        return length(p - m_target) > kReach ? NOTHING : touchDown();
    }
    return drag(p, delta);
}

GuideTrace::Outcome GuideTrace::touchDown()
{
    m_strokeState = STROKE_TRACING;
    // A stroke of one point is finished by the touch-down itself; stepping past its end would leave
    // the current point outside the stroke.
    if (m_current == m_strokeStart && m_current < m_strokeEnd) {
        ++m_current;
    }
    m_shownFrame = m_current;
    return afterProgress();
}

GuideTrace::Outcome GuideTrace::drag(Point const& p, Point const& delta)
{
    if (m_strokeState != STROKE_TRACING) {
        return NOTHING;
    }
    if (advanceToFrameClosestTo(p)) {
        return afterProgress();
    }
    // Drag distance without progress adds up until 25 pixels fail the stroke; afterProgress sets
    // it back to 0 at each point reached.
    m_offPath += length(delta);
    if (m_offPath >= kReach) {
        strokeFailed();
    }
    return m_strokeState == STROKE_TRACING ? NOTHING : FAILED;
}

bool GuideTrace::advanceToFrameClosestTo(Point const& p)
{
    if (m_points.empty() || m_current >= m_strokeEnd) {
        return false;
    }
    Point const& c = m_points[m_current];
    // While tracing, the target is the point after the current one, so this is a repeated
    // position: it is passed at once, wherever the stylus is, and its frame is not shown.
    if (m_target == c) {
        ++m_current;
        return true;
    }
    int32_t bestDistance = kNoDistance;
    bool haveBest = false;
    uint32_t best = 0;
    int32_t const fromCurrent = length(c - p);
    if (fromCurrent <= kReach) {
        bestDistance = fromCurrent;
        best = m_current;
        haveBest = true;
    }
    // Only the run of segments that stays within the turn limit of this direction is searched, so
    // points beyond a turn back are not reached in one jump.
    Point const direction = unit(m_target - c);
    bool progress = false;
    for (uint32_t i = m_current + 1; i <= m_strokeEnd; ++i) {
        Point const& a = m_points[i - 1];
        Point const& b = m_points[i];
        if (a == b) {
            continue;
        }
        if (dslib::dot(unit(b - a), direction) < kTurnAwayDot) {
            break;
        }
        int32_t const d = length(b - p);
        // At most, not below: a later point wins a tie, also against the current point.
        if (d <= kReach && d <= bestDistance) {
            best = i;
            bestDistance = d;
            haveBest = true;
            progress = true;
        }
    }
    // Neither the current point nor any later one in the run is within reach, so the stroke fails
    // here.
    if (!haveBest) {
        strokeFailed();
        return false;
    }
    if (progress) {
        m_current = best;
        m_shownFrame = best;
    }
    return progress;
}

void GuideTrace::strokeFailed()
{
    if (!m_points.empty()) {
        // The point last reached becomes the target, so a touch-down within reach of it resumes
        // the stroke.
        m_target = m_points[m_current];
    }
    m_strokeState = STROKE_WAITING;
}

GuideTrace::Outcome GuideTrace::afterProgress()
{
    if (m_current >= m_strokeEnd) {
        if (m_strokeEnd == lastIndex()) {
            m_strokeState = STROKE_ALL_TRACED;
            return ALL_DONE;
        }
        startNewStroke();
        return STROKE_DONE;
    }
    m_target = m_points[m_current + 1];
    m_offPath = 0;
    return PROGRESS;
}

}  // namespace game::bowdesigner
