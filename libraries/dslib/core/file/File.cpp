/*
 * Resolves a seek to a position clamped into 0..length, for each file kind's setPosition.
 */
#include "dslib/core/file/File.h"

namespace dslib {

unsigned File::clampedTarget(int64_t current, int64_t length, int offset, Origin origin) {
    int64_t target = offset;
    if (origin == Current) {
        target += current;
    } else if (origin == End) {
        target += length;
    }
    // For example, a current of 10 and offset 60 from Current, with length 50, gives 70, clamped
    // to 50.
    if (target < 0) return 0;
    if (target > length) return static_cast<unsigned>(length);
    return static_cast<unsigned>(target);
}

}  // namespace dslib
