// Loader of a sprite record of the resource table: frames stay compressed blocks shared through the
// factory's cache, frame 0 is uploaded at load. With a sprite to clone set, it builds a copy of that
// sprite instead, recoloured after a palette sprite when one is given.
#pragma once

#include "dslib/resource/RdtResourceLoader.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/resource/SpriteResourceData.h"

namespace dslib {

class RdtiPhoneSpriteResourceLoader : public RdtResourceLoader {
public:
    RdtiPhoneSpriteResourceLoader(RdtResourceFactory* factory, const File* file, unsigned offset);
    ~RdtiPhoneSpriteResourceLoader() override;

    // The record's sprite (or the palette clone); null when the record does not fit its file.
    ResourceData* loadData() const override;

    // A new loader over the same record whose data is a copy of the source sprite's; empty when the
    // handle is empty or is not a loader of this class.
    static ResourceRef<SpriteResourceData, 0> cloneNonSafe(const ResourceRef<SpriteResourceData, 0>& sprite);
    // cloneNonSafe, or the placeholder sprite when that is empty.
    static ResourceRef<SpriteResourceData, 0> clone(const ResourceRef<SpriteResourceData, 0>& sprite);
    // As clone, with the copy's colours mapped after frame 0 of the palette sprite.
    static ResourceRef<SpriteResourceData, 0> cloneWithPalette(const ResourceRef<SpriteResourceData, 0>& sprite,
                                                             const ResourceRef<SpriteResourceData, 0>& palette);

    // Both keep the handle unless it is this loader (which would hold itself for ever).
    void setSpriteToClone(const ResourceRef<SpriteResourceData, 0>& sprite);
    void setPaletteToApply(const ResourceRef<SpriteResourceData, 0>& palette);

    const ResourceRef<SpriteResourceData, 0>& getSpriteToClone() const { return m_spriteToClone; }
    const ResourceRef<SpriteResourceData, 0>& getPaletteToApply() const { return m_paletteToApply; }

private:
    SpriteResourceData* loadRecord() const;
    SpriteResourceData* loadPaletteClone() const;

    ResourceRef<SpriteResourceData, 0> m_spriteToClone;
    ResourceRef<SpriteResourceData, 0> m_paletteToApply;
};

}  // namespace dslib
