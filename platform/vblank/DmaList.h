// Transfers that the handheld ran by DMA in the vertical blank. On this platform the data is
// already where the engine reads it, so transfers are accepted and dropped.
#pragma once

#include <vector>

namespace dslib {

class DmaList {
public:
    enum TransferType {
        TRANSFER_BG_VRAM = 0,
        TRANSFER_OBJ_VRAM,
        TRANSFER_TEXTURE,
        TRANSFER_TEXTURE_PALETTE,
        TRANSFER_BG_PALETTE,
        TRANSFER_OBJ_PALETTE,
        TRANSFER_OAM,
        TRANSFER_TYPE_COUNT,
    };

    struct Transfer {
        const void* source;
        void* destination;
        unsigned size;
    };

    DmaList() = default;
    ~DmaList() = default;
    DmaList(const DmaList&) = delete;
    DmaList& operator=(const DmaList&) = delete;

    void add(const void* source, void* destination, unsigned size, TransferType type) {}
    void clear() {}
    void clear(TransferType type) {}
    void inVBlank() {}
    void reserve(unsigned count) {}

    bool isEmpty(TransferType type) const { return m_lists[type].empty(); }

private:
    std::vector<Transfer> m_lists[TRANSFER_TYPE_COUNT];
};

int dummyReset();
void dummySet(...);

}  // namespace dslib
