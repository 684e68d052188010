// Loader of a binary resource: reads a whole file into a BinaryResourceData, or borrows the file's
// own memory when it is already in place.
#pragma once

#include "dslib/core/Memory.h"
#include "dslib/core/Ref.h"
#include "dslib/core/file/File.h"
#include "dslib/resource/ResourceLoader.h"

namespace dslib {

class BinaryResourceLoader : public ResourceLoader {
public:
    // Heap -1 stands for the engine's current heap.
    BinaryResourceLoader(Ref<File> file, unsigned alignment, tagDMHeapId heap);
    ~BinaryResourceLoader() override;

    ResourceData* loadData() const override;

    const Ref<File>& getFile() const { return m_file; }
    unsigned getAlignment() const { return m_alignment; }
    tagDMHeapId getHeap() const { return m_heap; }

private:
    // The file was found but gives no data (whoever reads the resource sees it empty): it is named
    // here, under the path it was found at, in the missing-data report.
    void reportUnreadable(const char* reason) const;

    Ref<File> m_file;
    unsigned m_alignment;
    tagDMHeapId m_heap;
};

}  // namespace dslib
