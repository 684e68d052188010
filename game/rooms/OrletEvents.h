// How the player arrives in the home room; the room greets the player accordingly.
#pragma once

#include <cstdint>

namespace game {

namespace OrletEvents {
enum OrletEventsEnum : uint32_t {
    FROM_DRESS_UP = 0,
    FROM_BUTTERFLY_BOWS = 1,
    FROM_RIBBON_ROUNDUP = 2,
    FROM_PARTY_DECO = 3,
    NO_EVENT = 4,
};
}  // namespace OrletEvents

}  // namespace game
