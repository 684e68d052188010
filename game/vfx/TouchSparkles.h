// Sparkles at each touch of the screen.
#pragma once

namespace game {

// Least form: the game's globals create and delete it; nothing else is called yet.
class TouchSparkles {
public:
    TouchSparkles() = default;
    ~TouchSparkles() = default;
    TouchSparkles(const TouchSparkles&) = delete;
    TouchSparkles& operator=(const TouchSparkles&) = delete;
};

}  // namespace game
