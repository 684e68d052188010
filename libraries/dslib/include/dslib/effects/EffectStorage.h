// Storage for effects. A scene starts effects on its own events (a button's highlight, a pulse), and
// each is a heap object that the effect list deletes when it ends; blocks of ended effects are kept
// by size and handed to the next effect of that size, so that a steady scene allocates nothing. The
// engine creates and ends effects on its own thread only. The cutscene sequencer's segments, as
// short-lived and on the same thread, take their blocks here too.
#pragma once

#include <cstddef>

namespace dslib {
namespace effect_storage {

// A block of at least size bytes, aligned for any effect.
void* take(std::size_t size);
// Keeps the block (taken with this size) for the next effect of its size.
void give(void* block, std::size_t size) noexcept;
// Keeps at least count blocks of size's class, taken from the heap now, so that a scene that will
// hold that many at once allocates none while it plays.
void reserve(std::size_t size, std::size_t count);
// Kept blocks of the size class of size, for tests.
std::size_t keptBlocks(std::size_t size);

}  // namespace effect_storage
}  // namespace dslib
