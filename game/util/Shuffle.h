// The game's shuffle: element i swaps with element rand() % (i + 1), for i from 1 to n - 1.
#pragma once

#include <cstdlib>
#include <utility>
#include <vector>

namespace game {

template <class T>
void shuffleList(std::vector<T>& list)
{
    for (size_t i = 1; i < list.size(); ++i) {
        std::swap(list[i], list[static_cast<size_t>(std::rand()) % (i + 1)]);
    }
}

}  // namespace game
