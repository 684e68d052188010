// The file factory: every file the file manager finds becomes a binary resource.
#pragma once

#include "dslib/resource/ResourceFactory.h"

namespace dslib {

class FileResourceFactory : public ResourceFactory {
public:
    FileResourceFactory() : ResourceFactory("File") {}

    // A binary loader (alignment 4, default heap) over exactly this normalised path; empty when no file.
    ResourceRef<ResourceData, 0> create(const std::string& path) override;
};

}  // namespace dslib
