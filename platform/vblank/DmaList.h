// Transfers that the handheld ran by DMA; accepted and dropped on this platform.
#pragma once

namespace dslib {

class DmaList {
public:
    DmaList() = default;
    ~DmaList() = default;
    DmaList(const DmaList&) = delete;
    DmaList& operator=(const DmaList&) = delete;
};

}  // namespace dslib
