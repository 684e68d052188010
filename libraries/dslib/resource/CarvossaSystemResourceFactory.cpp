#include "dslib/resource/CarvossaSystemResourceFactory.h"

namespace dslib {

ResourceRef<ResourceData, 0> CarvossaSystemResourceFactory::create(const std::string& path)
{
    (void)path;
    return ResourceRef<ResourceData, 0>();
}

}  // namespace dslib
