/*
 * Holds a fixed table of vertical-blank callbacks, each a data pointer paired with a function,
 * where a null function marks a free slot. Adding fills the first free slot, and removing clears
 * every slot that matches. vblankHandler calls the filled slots in index order and frees those
 * that answer false. The horizontal-blank calls keep no handler: the push and pop calls answer
 * false, and the others do nothing.
 */
#include "platform/vblank/Interrupts.h"

#include <cstdint>

namespace dslib {

namespace {

IntrCallback s_vblankHandlers[Interrupts::kVBlankSlots];
int32_t s_currentHBlankHandler = -1;

}  // namespace

void Interrupts::init()
{
    removeAllVBlankHandlers();
    removeAllHBlankHandlers();
}

bool Interrupts::addVBlankHandler(const IntrCallback& handler)
{
    for (IntrCallback& slot : s_vblankHandlers) {
        // Only the function decides whether a slot is free, so a pair whose function is null fills
        // a slot but leaves it free.
        if (slot.callback == nullptr) {
            slot = handler;
            return true;
        }
    }
    return false;
}

bool Interrupts::addVBlankHandler(bool (*callback)(void*), void* data)
{
    // IntrCallback holds the data first, so the arguments are put into the struct's order here.
    return addVBlankHandler(IntrCallback{data, callback});
}

bool Interrupts::removeVBlankHandler(const IntrCallback& handler)
{
    bool removed = false;
    for (IntrCallback& slot : s_vblankHandlers) {
        // The null check keeps a pair with a null function from matching, and clearing, free
        // slots.
        if (slot.callback != nullptr && slot.callback == handler.callback && slot.data == handler.data) {
            slot = IntrCallback{nullptr, nullptr};
            removed = true;
        }
    }
    return removed;
}

bool Interrupts::removeVBlankHandler(bool (*callback)(void*), void* data)
{
    return removeVBlankHandler(IntrCallback{data, callback});
}

void Interrupts::removeAllVBlankHandlers()
{
    for (IntrCallback& slot : s_vblankHandlers) {
        slot = IntrCallback{nullptr, nullptr};
    }
}

bool Interrupts::pushHBlankHandler(const IntrCallback&)
{
    return false;
}

bool Interrupts::pushHBlankHandler(bool (*)(void*), void*)
{
    return false;
}

bool Interrupts::popHBlankHandler()
{
    (void)s_currentHBlankHandler;
    return false;
}

void Interrupts::removeAllHBlankHandlers() {}

void vblankHandler()
{
    for (IntrCallback& slot : s_vblankHandlers) {
        // Read the pair before the call: the callback may free or refill its own slot.
        const IntrCallback handler = slot;
        if (handler.callback == nullptr) {
            continue;
        }
        if (!handler.callback(handler.data)) {
            // Drop only the pair that answered false, not one the callback put in its place.
            if (slot.callback == handler.callback && slot.data == handler.data) {
                slot = IntrCallback{nullptr, nullptr};
            }
        }
    }
}

void hblankHandler() {}

}  // namespace dslib
