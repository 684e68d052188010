// The home room's count of served customers: a bow on the wall whose frame shows how many of the four
// orders have been delivered, so the child sees how close the party is.
#pragma once

#include "dslib/core/math/Vector.h"
#include "dslib/scene/NewSpriteObject.h"

namespace game {

class PartyTimeIndicator {
public:
    static char const* const INDICATOR_RESOURCE;
    static constexpr int PRIORITY = 110;

    // The sprite at the level position (20.12), in the world of the game screen.
    explicit PartyTimeIndicator(dslib::basic_sVector<int> const& position);
    virtual ~PartyTimeIndicator();
    PartyTimeIndicator(PartyTimeIndicator const&) = delete;
    PartyTimeIndicator& operator=(PartyTimeIndicator const&) = delete;

    // Shows the frame of the number of customers served.
    void updateTimer();

    dslib::NewSpriteObject& getSprite() { return m_sprite; }

private:
    dslib::NewSpriteObject m_sprite;
};

}  // namespace game
