// Sparkles at each touch of the screen.
#pragma once

namespace game {

// Least form: the on/off switch only; no sparkles are made yet.
class TouchSparkles {
public:
    TouchSparkles() = default;
    ~TouchSparkles() = default;
    TouchSparkles(const TouchSparkles&) = delete;
    TouchSparkles& operator=(const TouchSparkles&) = delete;

    void enable() { m_isEnabled = true; }
    void disable() { m_isEnabled = false; }
    bool isEnabled() const { return m_isEnabled; }

private:
    bool m_isEnabled = false;
};

}  // namespace game
