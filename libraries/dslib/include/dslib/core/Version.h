// The build's identity read from the title's version block.
#pragma once

namespace dslib {

// Least form: the single instance, created on first use; the version block is not read yet.
class Version {
public:
    static Version* Instance();

private:
    Version() = default;
};

}  // namespace dslib
