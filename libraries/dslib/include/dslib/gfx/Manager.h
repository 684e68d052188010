// Base of the engine's singleton managers (sound manager, screens, background, sprite-table, palette
// and video-memory managers).
#pragma once

namespace dslib {

class Manager {
public:
    virtual ~Manager() = 0;

    // Set by a manager's init and cleared by its deinit; the game loop runs a manager's per-frame work
    // only while it is set.
    bool m_enabled = false;
};

inline Manager::~Manager() = default;

}  // namespace dslib
