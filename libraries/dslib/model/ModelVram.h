// Dropping a model's texture or palette from the video-memory managers, so that the next draw
// uploads it again. Both are keyed by the data's address (through DataKeys); data that was never
// given a key was never uploaded, and null is no data.
#pragma once

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/DataKeys.h"
#include "dslib/gfx/TexturePlttVramManager.h"
#include "dslib/gfx/TextureVramManager.h"

namespace dslib {

inline void removeModelTexture(const void* texture) {
    const uint32_t key = DataKeys::find(texture);
    // The texture cache holds GL textures: its own removal deletes the GL name with the slot.
    if (key != 0 && theDSLib.m_pTextureVramManager != nullptr) {
        theDSLib.m_pTextureVramManager->removeGLES(key, true);
    }
}

inline void removeModelPalette(const void* palette) {
    const uint32_t key = DataKeys::find(palette);
    if (key != 0 && theDSLib.m_pTexturePlttVramManager != nullptr) {
        theDSLib.m_pTexturePlttVramManager->remove(key);
    }
}

}  // namespace dslib
