// A sprite that waits, flies in a straight line to a target, removes itself and tells every
// listener that its flight is over (the bows that a match sends to the counter).
#pragma once

#include <cstdint>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/scene/NewSpriteObject.h"

namespace game {

class FlyingObject : public dslib::NewSpriteObject {
public:
    struct FlightDescr {
        int32_t delay;  // 60 Hz ticks before the flight
        dslib::basic_sVector<int> target;
        uint32_t duration;  // frames of the flight
    };

    // Broadcast to every dslib::BroadcastMember of this type when a flying object is deleted.
    struct FlyingObjectFinishEvent {};

    FlyingObject(int priority, std::string const& resource, FlightDescr const& flight);
    ~FlyingObject() override;

    // The delay counts down only while no effect is attached, so a move its creator started first
    // holds the flight back.
    void update() override;
    // A blocking straight move to the target, then the removal.
    void triggerFlight();

    int32_t getDelay() const { return m_delay; }

private:
    int32_t m_delay;
    dslib::basic_sVector<int> m_target;
    uint32_t m_duration;
};

}  // namespace game
