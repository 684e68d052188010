/*
 * Defines the warning hook and the ranged-integer out-of-bounds reports with empty bodies, so a
 * warning or an out-of-range value produces no output and does not stop the program.
 */
#include "dslib/core/math/FixedPoint.h"
#include "dslib/core/math/RangedInt.h"

void X_Warning(const char* text) {
}

namespace dslib {
namespace rangedInt {

void reportSignedOutOfBounds(int value, int minimum, int maximum, int line, int id) {
}

void reportUnsignedOutOfBounds(unsigned value, unsigned minimum, unsigned maximum, unsigned line, int id) {
}

}  // namespace rangedInt
}  // namespace dslib
