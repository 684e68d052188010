// The background (tile-map screen layers).
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class Background {
public:
    Background() = default;
    ~Background() = default;
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
};

}  // namespace dslib
