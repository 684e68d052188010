// The file factory: whole files become binary resources.
#pragma once

#include "dslib/resource/ResourceFactory.h"

namespace dslib {

// Least form: the named factory.
class FileResourceFactory : public ResourceFactory {
public:
    FileResourceFactory() : ResourceFactory("File") {}
};

}  // namespace dslib
