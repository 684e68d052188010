/*
 * Maps a path to a binary loader for the file the file manager finds, asking for 4-byte alignment
 * and heap -1, which means the default. No file manager or no file gives an empty reference.
 */
#include "dslib/resource/FileResourceFactory.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/file/FileMan.h"
#include "dslib/resource/BinaryResourceLoader.h"

namespace dslib {

ResourceRef<ResourceData, 0> FileResourceFactory::create(const std::string& path)
{
    if (theDSLib.m_pFileMan == nullptr) {
        return ResourceRef<ResourceData, 0>();
    }
    Ref<File> file = theDSLib.m_pFileMan->getNormalized(path);
    if (!file) {
        return ResourceRef<ResourceData, 0>();
    }
    return ResourceRef<ResourceData, 0>(new BinaryResourceLoader(file, 4, -1));
}

}  // namespace dslib
