/*
 * Keeps a fixed table of slots that map a caller key to a GL texture name, uploads data through
 * glTexImage2D and tracks occupied slots in the m_occupied bit words. addGLES finds or fills a
 * slot and textureLoadedGLES looks a key up; both reset the slot's idleFrames. preFrame deletes
 * textures whose idleFrames exceeds m_idleLimit. Key 0 is never stored, and a returned GL name of
 * 0 means nothing was found or uploaded.
 */
#include "dslib/gfx/TextureVramManager.h"

#include <GLES/gl.h>

#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/StateCache.h"
#include "sdk/os.h"

namespace dslib {

namespace {

// These per-type tables give bits per pixel for calcTexSize and the GL pixel type for conversion;
// types 8 and up give 0 from both lookups.
const uint32_t sTEXBPP[8] = {0, 16, 16, 32, 2, 2, 4, 4};
const uint32_t sTEXCONVFORMAT[8] = {0, GL_UNSIGNED_SHORT_5_5_5_1, GL_UNSIGNED_SHORT_4_4_4_4, GL_UNSIGNED_BYTE, 0, 0, 0, 0};

}  // namespace

TextureVramManager::TextureVramManager()
{
    m_enabled = true;
}

TextureVramManager::~TextureVramManager()
{
    purgeTexturesFromVRAM();
}

uint32_t TextureVramManager::convertToNativeTextureFormat(uint32_t type)
{
    return type < 8 ? sTEXCONVFORMAT[type] : 0;
}

uint32_t TextureVramManager::calcTexSize(uint32_t type, uint32_t width, uint32_t height)
{
    // For a type whose entry is 16, a 64 by 32 texture gives 64*32*16 >> 3 = 4096 bytes.
    return type < 8 ? (width * height * sTEXBPP[type]) >> 3 : 0;
}

uint32_t TextureVramManager::textureLoadedGLES(uint32_t key)
{
    uint32_t slot = 0;
    if (key == 0 || !findBlock(key, slot)) return 0;
    m_slots[slot].idleFrames = 0;
    return m_slots[slot].glName;
}

void TextureVramManager::upload(TextureSlot& slot, const void* data, uint32_t pixelType, uint32_t width,
                                uint32_t height, const char* name, const char* what)
{
    // Pending GL errors are drained first, so the GetError after the upload reports only this
    // call.
    while (gl::GetError() != GL_NO_ERROR) {
    }
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 pixelType, data);
    const GLenum error = gl::GetError();
    if (error != GL_NO_ERROR) {
        // The pointer is printed in 32 bits as the message always has; "key=" shows the GL name.
        OSi_Printf("TextureVramManager: glTexImage2D (%s) failed, gl error 0x%04X (%u), w=%u h=%u fmt=%u pData=0x%08X "
                   "key=0x%08X name=%s\n",
                   what, error, error, width, height, pixelType,
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)), slot.glName, name ? name : "");
        print();
    }
}

uint32_t TextureVramManager::addGLES(uint32_t key, const void* data, uint32_t size, const char* name,
                                     uint32_t pixelType, uint32_t width, uint32_t height, bool)
{
    if (key == 0) return 0;
    uint32_t index = 0;
    // On a hit the texture keeps its GL name: a new data pointer is re-uploaded into it, and the
    // same pointer skips the upload.
    if (findBlock(key, index)) {
        TextureSlot& slot = m_slots[index];
        slot.idleFrames = 0;
        if (slot.data == data) return slot.glName;
        slot.data = data;
        statecache_glBindTexture(GL_TEXTURE_2D, slot.glName);
        upload(slot, data, pixelType, width, height, name, "data changed");
        slot.size = size << 1;
        return slot.glName;
    }
    // On a miss, findBlock's index is the slot to fill; kSlotCount or beyond means no slot is
    // free.
    if (index >= kSlotCount) {
        // Every slot holds another texture: nothing is uploaded rather than writing past the table.
        OSi_Printf("TextureVramManager: table full, key 0x%08X not uploaded\n", key);
        return 0;
    }
    GLuint glName = 0;
    gl::GenTextures(1, &glName);
    TextureSlot& slot = m_slots[index];
    slot.key = key;
    slot.idleFrames = 0;
    slot.data = data;
    slot.glName = glName;
    slot.size = size << 1;
    slot.pixelType = pixelType;
    slot.width = width;
    slot.height = height;
    // occupy marks the slot before the GL calls, so a failed upload still leaves the slot in the
    // table under this key.
    occupy(index);
    // Binding through the state cache keeps its cached name for the active unit in step with GL.
    statecache_glBindTexture(GL_TEXTURE_2D, glName);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    upload(slot, data, pixelType, width, height, name, "new upload");
    return glName;
}

void TextureVramManager::removeGLES(uint32_t key, bool deleteGLTexture)
{
    uint32_t slot = 0;
    if (key == 0 || !findBlock(key, slot)) return;
    if (deleteGLTexture) {
        const uint32_t glName = m_slots[slot].glName;
        statecache_glDeleteTextures(1, &glName);
    }
    freeSlot(slot);
}

void TextureVramManager::preFrame()
{
    // removeGLES frees the slot during the walk, and the next search starts past it, so the walk
    // goes on.
    for (uint32_t i = nextOccupied(0); i < kSlotCount; i = nextOccupied(i + 1)) {
        if (m_slots[i].idleFrames > m_idleLimit) removeGLES(m_slots[i].key, true);
    }
}

void TextureVramManager::deinit()
{
    purgeTexturesFromVRAM();
}

void TextureVramManager::purgeTexturesFromVRAM()
{
    for (uint32_t i = nextOccupied(0); i < kSlotCount; i = nextOccupied(i + 1)) {
        // Each occupied slot's GL texture and name string are released and its bit cleared
        // directly; slot 37, for example, clears bit 5 of word 1.
        TextureSlot& s = m_slots[i];
        const uint32_t glName = s.glName;
        statecache_glDeleteTextures(1, &glName);
        delete[] s.name;
        s.name = nullptr;
        s.key = 0;
        s.glName = 0;
        --m_slotCount;
        m_occupied[i >> 5] &= ~(1u << (i & 31));
    }
}

}  // namespace dslib
