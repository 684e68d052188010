// Loader of the older palette-indexed sprite records: the same head and offset tables as other sprite
// records; block 2 is the palette record and frame i is the block at 3 + 2 i, unpacked at load into
// rows of palette indices that the factory's cache shares.
#pragma once

#include "dslib/resource/RdtResourceLoader.h"

namespace dslib {

class RdtPltSpriteResourceLoader : public RdtResourceLoader {
public:
    RdtPltSpriteResourceLoader(RdtResourceFactory* factory, const File* file, unsigned offset);
    ~RdtPltSpriteResourceLoader() override;

    // The sprite with its palette; null when the record does not fit its file.
    ResourceData* loadData() const override;
};

}  // namespace dslib
