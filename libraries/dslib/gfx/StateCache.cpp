#include "dslib/gfx/StateCache.h"

#include <GLES/gl.h>

namespace {

constexpr int kTextureUnits = 2;

struct GLStateCache {
    uint32_t activeTexture = GL_TEXTURE0;
    uint32_t clientActiveTexture = 0;
    uint32_t arrayBuffer = 0;
    uint32_t elementArrayBuffer = 0;
    uint32_t boundTexture2D[kTextureUnits] = {};
    uint32_t blendSrc = 0;
    uint32_t blendDst = 0;
    uint8_t blend = 0;
    uint8_t cullFace = 0;
    uint8_t depthTest = 0;
    uint8_t texture2D = 0;
    uint8_t vertexArray = 0;
    uint8_t textureCoordArray = 0;
    uint8_t colorArray = 0;
};

GLStateCache s_state;

uint8_t* capabilityFlag(uint32_t cap)
{
    switch (cap) {
    case GL_BLEND: return &s_state.blend;
    case GL_CULL_FACE: return &s_state.cullFace;
    case GL_DEPTH_TEST: return &s_state.depthTest;
    case GL_TEXTURE_2D: return &s_state.texture2D;
    default: return nullptr;
    }
}

uint8_t* clientArrayFlag(uint32_t array)
{
    switch (array) {
    case GL_VERTEX_ARRAY: return &s_state.vertexArray;
    case GL_TEXTURE_COORD_ARRAY: return &s_state.textureCoordArray;
    case GL_COLOR_ARRAY: return &s_state.colorArray;
    default: return nullptr;
    }
}

void setCapability(uint32_t cap, bool on)
{
    uint8_t* flag = capabilityFlag(cap);
    if (flag && *flag == on)
        return;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
    if (flag)
        *flag = on;
}

void setClientArray(uint32_t array, bool on)
{
    uint8_t* flag = clientArrayFlag(array);
    if (!flag || *flag == on)
        return;
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
    *flag = on;
}

}  // namespace

void statecache_InitGLESCache()
{
    for (uint32_t& name : s_state.boundTexture2D)
        name = 0;
    s_state.arrayBuffer = 0;
    s_state.elementArrayBuffer = 0;
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    s_state.blendSrc = GL_SRC_ALPHA;
    s_state.blendDst = GL_ONE_MINUS_SRC_ALPHA;
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glEnable(GL_BLEND);
    s_state.blend = 1;
    glDisable(GL_CULL_FACE);
    s_state.cullFace = 0;
    glDisable(GL_DEPTH_TEST);
    s_state.depthTest = 0;
    glEnable(GL_TEXTURE_2D);
    s_state.texture2D = 1;

    glEnableClientState(GL_VERTEX_ARRAY);
    s_state.vertexArray = 1;
    glEnableClientState(GL_COLOR_ARRAY);
    s_state.colorArray = 1;
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    s_state.textureCoordArray = 1;
}

void statecache_glEnable(uint32_t cap) { setCapability(cap, true); }

void statecache_glDisable(uint32_t cap) { setCapability(cap, false); }

void statecache_glEnableClientState(uint32_t array) { setClientArray(array, true); }

void statecache_glDisableClientState(uint32_t array) { setClientArray(array, false); }

void statecache_glBlendFunc(uint32_t src, uint32_t dst)
{
    if (s_state.blendSrc == src && s_state.blendDst == dst)
        return;
    glBlendFunc(src, dst);
    s_state.blendSrc = src;
    s_state.blendDst = dst;
}
