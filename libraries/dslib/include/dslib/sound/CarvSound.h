// The sound channel over the platform's audio module.
#pragma once

namespace dslib {

// Least form: the per-frame update only.
class CarvSound {
public:
    CarvSound() = default;
    ~CarvSound() = default;
    CarvSound(const CarvSound&) = delete;
    CarvSound& operator=(const CarvSound&) = delete;

    void update() {}
};

}  // namespace dslib
