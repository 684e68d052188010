// Reporting hooks of the ranged integers. Both do nothing on this platform.
#pragma once

namespace dslib {
namespace rangedInt {

void reportSignedOutOfBounds(int value, int minimum, int maximum, int line, int id);
void reportUnsignedOutOfBounds(unsigned value, unsigned minimum, unsigned maximum, unsigned line, int id);

}  // namespace rangedInt
}  // namespace dslib
