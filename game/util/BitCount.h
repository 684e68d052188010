// Counting the set bits of the game's bit words (badges, touched objects, areas played).
#pragma once

#include <cstdint>

namespace game {

inline unsigned bitCount(uint32_t bits)
{
    unsigned count = 0;
    for (; bits != 0; bits &= bits - 1) {
        ++count;
    }
    return count;
}

}  // namespace game
