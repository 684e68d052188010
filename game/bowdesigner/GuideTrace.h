// The gesture recogniser of the create-bow page: the player traces a path of guide points (one per
// frame of a guide sprite) with the stylus. Consecutive points 25 pixels or more apart split the path
// into strokes, each begun by a fresh touch-down near its first point. While the stylus drags, the
// current point moves on to the nearest later point within reach, unless the path turns away first.
// Integer arithmetic only: 20.12 screen pixels, lengths by the integer square root.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/math/Vector.h"

namespace game::bowdesigner {

class GuideTrace {
public:
    using Point = dslib::basic_sVector<int>;

    enum StrokeState : int32_t {
        STROKE_WAITING = 0,  // for a touch-down within reach of the target point
        STROKE_TRACING = 1,
        STROKE_ALL_TRACED = 2,
    };

    // What an input step did, for the page to show and answer.
    enum Outcome {
        NOTHING,
        PROGRESS,      // the current point moved on within the stroke
        FAILED,        // the stroke stopped; touching down near the last point reached resumes it
        STROKE_DONE,   // a stroke other than the last is traced; the next one waits for a touch-down
        ALL_DONE,      // the last point is reached
    };

    static constexpr int32_t kReach = 102400;        // 25 pixels
    static constexpr int kTurnAwayDot = -819;        // -0.2: a turn of more than about 101.5 degrees
    static constexpr int32_t kNoDistance = 0x7FFFFFFF;

    // Takes the guide points and starts the first stroke. An empty set has nothing to trace and
    // counts as traced at once.
    void load(std::vector<Point> points);
    // The next stroke waits for its touch-down; nothing once every stroke has been started.
    void startNewStroke();
    // One input event: whether the stylus touches now and touched before, where it is and how far it
    // moved since the previous event. A touch-down within reach of the target point begins (or
    // resumes) tracing; a lift fails the stroke being traced; a drag follows the path.
    Outcome step(bool touching, bool wasTouching, Point const& p, Point const& delta);
    // Moves the current point on towards p; whether it moved on.
    bool advanceToFrameClosestTo(Point const& p);
    void strokeFailed();

    std::vector<Point> const& getPoints() const { return m_points; }
    std::vector<uint32_t> const& getStrokeStarts() const { return m_strokeStarts; }
    uint32_t getCurrentIndex() const { return m_current; }
    uint32_t getStrokeStart() const { return m_strokeStart; }
    uint32_t getStrokeEnd() const { return m_strokeEnd; }
    uint32_t getNextStroke() const { return m_nextStroke; }
    StrokeState getStrokeState() const { return m_strokeState; }
    Point const& getTarget() const { return m_target; }
    int32_t getOffPathDistance() const { return m_offPath; }
    // The guide frame the path shows: the last point reached, except that points sharing a position
    // with the one before are passed over without showing their frame.
    uint32_t getShownFrame() const { return m_shownFrame; }
    bool isComplete() const { return m_strokeState == STROKE_ALL_TRACED; }

    static int32_t length(Point const& v) { return v.getLen(); }

private:
    Outcome touchDown();
    Outcome drag(Point const& p, Point const& delta);
    // What follows reaching a point: the stroke's end, the last point, or the next target.
    Outcome afterProgress();
    uint32_t lastIndex() const { return static_cast<uint32_t>(m_points.size()) - 1; }

    std::vector<Point> m_points;
    std::vector<uint32_t> m_strokeStarts;
    uint32_t m_current = 0;
    uint32_t m_strokeStart = 0;
    uint32_t m_strokeEnd = 0;
    uint32_t m_nextStroke = 0;
    uint32_t m_shownFrame = 0;
    StrokeState m_strokeState = STROKE_WAITING;
    Point m_target;
    int32_t m_offPath = 0;
};

}  // namespace game::bowdesigner
