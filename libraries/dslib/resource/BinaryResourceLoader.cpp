#include "dslib/resource/BinaryResourceLoader.h"

#include <cstring>

#include "dslib/resource/BinaryResourceData.h"
#include "dslibi/dslibi.h"

namespace dslib {

namespace {

const char* const kBadBlob = "damaged: a relocatable blob whose relocations lie outside its data";

}  // namespace

BinaryResourceLoader::BinaryResourceLoader(Ref<File> file, unsigned alignment, tagDMHeapId heap)
    : ResourceLoader(ResourceData::KIND_BINARY),
      m_file(file),
      m_alignment(alignment),
      m_heap(heap == -1 ? Memory::getHeapIds()[0] : heap)
{
}

BinaryResourceLoader::~BinaryResourceLoader()
{
    deleteData();
}

ResourceData* BinaryResourceLoader::loadData() const
{
    BinaryResourceData* data = new BinaryResourceData();
    if (!m_file) {
        return data;
    }
    File& file = *m_file;
    if (!file.isOpen() && !file.open(nullptr)) {
        // A compressed member that does not unpack, a file that does not open.
        reportUnreadable("damaged: cannot be opened or unpacked");
        return data;
    }
    file.setPosition(0, File::Start);
    const uint32_t length = file.getLength();
    if (length == UINT32_MAX) {
        file.close();
        return data;
    }

    const uint8_t* inPlace = file.getData();
    const bool aligned = m_alignment == 0 || reinterpret_cast<uintptr_t>(inPlace) % m_alignment == 0;
    if (inPlace != nullptr && aligned && Memory::isOnHeap(inPlace, m_heap)) {
        // Borrowed: the data keeps the file (and so its bytes) alive and open.
        if (!data->setBlock(inPlace, length, false, m_heap, m_file)) {
            reportUnreadable(kBadBlob);
        }
        return data;
    }

    // One byte more than the file: a zero past the end lets text files be read as terminated strings.
    uint8_t* block = static_cast<uint8_t*>(Memory::alloc(length + 1u, m_alignment, 0, m_heap));
    if (block == nullptr) {
        file.close();
        return data;
    }
    const unsigned read = file.readRaw(block, length);
    // A short read keeps what arrived; the rest is zero rather than whatever the allocator left.
    std::memset(block + read, 0, length + 1u - read);
    file.close();
    if (!data->setBlock(block, length, true, m_heap, Ref<File>())) {
        Memory::free(block, m_heap);
        reportUnreadable(kBadBlob);
    }
    return data;
}

void BinaryResourceLoader::reportUnreadable(const char* reason) const
{
    DSLIBI_ReportMissingData(DSLIBI_DATA_FILE, getName().c_str(), reason);
}

}  // namespace dslib
