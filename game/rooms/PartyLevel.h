// The party room's level, in decorating mode or in party time.
#pragma once

namespace game {

// Least form: the base the party state holds; the level itself is not built yet.
class PartyLevel {
public:
    PartyLevel() = default;
    virtual ~PartyLevel() = default;
    PartyLevel(const PartyLevel&) = delete;
    PartyLevel& operator=(const PartyLevel&) = delete;
};

}  // namespace game
