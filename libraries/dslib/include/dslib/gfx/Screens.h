// The screens manager: screen roots, cameras and the screens' update flag.
#pragma once

namespace dslib {

// Least form: the global table creates and deletes it; nothing else is called yet.
class Screens {
public:
    Screens() = default;
    ~Screens() = default;
    Screens(const Screens&) = delete;
    Screens& operator=(const Screens&) = delete;
};

}  // namespace dslib
