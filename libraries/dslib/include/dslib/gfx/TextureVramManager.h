// The GL texture cache: the engine's 32-bit texture keys mapped to GL texture names. Textures are
// uploaded on first use, kept while used and deleted after 180 frames without use.
#pragma once

#include <cstdint>

#include "dslib/gfx/VramManager.h"

namespace dslib {

class TextureVramManager : public VramManager {
public:
    TextureVramManager();
    ~TextureVramManager() override;

    // The GL pixel type of an engine texture type (0 for types GL cannot take here).
    static uint32_t convertToNativeTextureFormat(uint32_t type);
    // Bytes of a width x height texture of the type.
    static uint32_t calcTexSize(uint32_t type, uint32_t width, uint32_t height);

    // The GL name of the key, 0 when not resident; a hit counts as a use.
    uint32_t textureLoadedGLES(uint32_t key);
    // Makes the key resident with these pixels (re-uploading when the pointer changed); its GL name.
    uint32_t addGLES(uint32_t key, const void* data, uint32_t size, const char* name, uint32_t pixelType,
                     uint32_t width, uint32_t height, bool);
    void removeGLES(uint32_t key, bool deleteGLTexture);

    // Deletes textures idle for more than the limit.
    void preFrame();
    // Deletes every texture; the cache stays enabled.
    void deinit();
    void purgeTexturesFromVRAM();
    // The emulated banks do nothing here; the argument is kept for inspection.
    void init(uint32_t banks) { m_banks = banks; }
    void scheduleUploads() {}

    uint32_t m_banks = 0;

private:
    void upload(TextureSlot& slot, const void* data, uint32_t pixelType, uint32_t width, uint32_t height,
                const char* name, const char* what);
};

}  // namespace dslib
