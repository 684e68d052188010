// Lists whose entries come and go every few frames (effects, a scene's segments, queued voice
// names) keep the nodes of entries that left in a second, spare list, and take them back for the
// next entries: a steady scene then allocates no list nodes. A spare node's value is stale (for
// strings, its storage is kept too).
#pragma once

#include <iterator>
#include <list>

namespace dslib {

// A node before pos in list, from spare when it has one; its value is whatever it held before.
template <class T, class Allocator>
T& insertReusing(std::list<T, Allocator>& list, typename std::list<T, Allocator>::iterator pos,
                 std::list<T, Allocator>& spare)
{
    if (spare.empty()) {
        return *list.emplace(pos);
    }
    list.splice(pos, spare, spare.begin());
    return *std::prev(pos);
}

template <class T, class Allocator>
T& pushBackReusing(std::list<T, Allocator>& list, std::list<T, Allocator>& spare)
{
    return insertReusing(list, list.end(), spare);
}

template <class T, class Allocator>
T& pushFrontReusing(std::list<T, Allocator>& list, std::list<T, Allocator>& spare)
{
    return insertReusing(list, list.begin(), spare);
}

// Moves the node at it from list to spare (iterators to it stay valid, now in spare).
template <class T, class Allocator>
void retireNode(std::list<T, Allocator>& list, typename std::list<T, Allocator>::iterator it,
                std::list<T, Allocator>& spare)
{
    spare.splice(spare.end(), list, it);
}

}  // namespace dslib
