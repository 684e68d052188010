// The save game's base: slots, loading and saving through the backup memory.
#pragma once

namespace dslib {

// Least form: a polymorphic base the game's save record derives from.
class Persistence {
public:
    Persistence() = default;
    virtual ~Persistence() = default;
    Persistence(const Persistence&) = delete;
    Persistence& operator=(const Persistence&) = delete;
};

}  // namespace dslib
