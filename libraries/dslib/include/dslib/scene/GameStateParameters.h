// The parameters handed to a new game state; the game derives its own and may compare them.
#pragma once

namespace dslib {

class GameStateParameters {
public:
    virtual ~GameStateParameters() = default;
    // The base never compares equal, not even with itself: a return to a state whose parameters
    // say nothing about equality records the state being left.
    virtual bool operator==(GameStateParameters const&) const { return false; }
};

} // namespace dslib
