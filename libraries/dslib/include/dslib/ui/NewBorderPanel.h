// A panel drawn from border pieces.
#pragma once

namespace dslib {

// Least form: the class-wide default set at start-up.
class NewBorderPanel {
public:
    // Whether the pieces are built with their sprite parameters; false until start-up sets it.
    static bool ms_useProperties;
};

}  // namespace dslib
