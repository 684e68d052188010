// Base of every resource's loaded data: a kind tag that tells the data classes apart.
#pragma once

#include <cstdint>

namespace dslib {

class ResourceData {
public:
    // Kinds of the data classes; handles compare them before handing out typed data.
    enum : uint32_t {
        KIND_PALETTE = 0,
        KIND_SPRITE = 1,
        KIND_PARAMS = 3,
        KIND_BINARY = 4,
    };

    explicit ResourceData(uint32_t kind) : m_kind(kind) {}
    virtual ~ResourceData() = default;
    ResourceData(const ResourceData&) = delete;
    ResourceData& operator=(const ResourceData&) = delete;

    // A new copy owned by the caller; the base copies the kind only.
    virtual ResourceData* clone() const { return new ResourceData(m_kind); }
    // Approximate memory use in bytes.
    virtual unsigned getTotalSize() const { return sizeof(*this); }

    uint32_t getKind() const { return m_kind; }

    // The handle of any data class accepts every kind.
    static bool acceptsKind(uint32_t) { return true; }

private:
    uint32_t m_kind;
};

}  // namespace dslib
