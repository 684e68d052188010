// The input manager: merges the platform's touches and buttons into one event per frame.
#pragma once

namespace dslib {

// Least form: the enable counter and the per-frame poll.
class Input {
public:
    Input() = default;
    ~Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Nested disables need as many enables: enable raises the counter only while it is 0 or below.
    void enable() { if (m_enableCount <= 0) ++m_enableCount; }
    void disable() { --m_enableCount; }
    bool isEnabled() const { return m_enableCount > 0; }
    void update() {}

private:
    int m_enableCount = 0;
};

}  // namespace dslib
