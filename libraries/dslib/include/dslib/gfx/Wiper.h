// The screen wipes.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class Wiper {
public:
    Wiper() = default;
    ~Wiper() = default;
    Wiper(const Wiper&) = delete;
    Wiper& operator=(const Wiper&) = delete;
};

}  // namespace dslib
