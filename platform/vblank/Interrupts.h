// The vertical-blank callback table. The handheld ran it from its interrupt; here the frame loop
// runs it at the start of every engine frame. The horizontal-blank functions do nothing.
#pragma once

namespace dslib {

struct IntrCallback {
    void* data;
    bool (*callback)(void* data);
};

struct Interrupts {
    static constexpr int kVBlankSlots = 12;

    // Frees every vertical-blank slot (and the horizontal-blank handlers, of which there are none).
    static void init();

    // First free slot, in index order; false when all 12 are taken. A pair may take two slots.
    static bool addVBlankHandler(const IntrCallback& handler);
    static bool addVBlankHandler(bool (*callback)(void*), void* data);
    // Frees every slot holding the pair; true when at least one was freed.
    static bool removeVBlankHandler(const IntrCallback& handler);
    static bool removeVBlankHandler(bool (*callback)(void*), void* data);
    static void removeAllVBlankHandlers();

    static bool pushHBlankHandler(const IntrCallback& handler);
    static bool pushHBlankHandler(bool (*callback)(void*), void* data);
    static bool popHBlankHandler();
    static void removeAllHBlankHandlers();
};

// Runs the table once: a callback answering false is dropped after its call; one registered
// during the run in a later slot runs in the same run.
void vblankHandler();
void hblankHandler();

}  // namespace dslib
