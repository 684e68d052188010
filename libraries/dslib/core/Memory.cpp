#include "dslib/core/Memory.h"

namespace dslib {
namespace Memory {

void init(bool clear) {}

}  // namespace Memory
}  // namespace dslib
