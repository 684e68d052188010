// The engine's sound manager.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class Sound {
public:
    Sound() = default;
    ~Sound() = default;
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
};

}  // namespace dslib
