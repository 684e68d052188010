/*
 * Keeps a shadow of a few OpenGL ES 1.1 states in the file-static s_state, so the statecache_
 * wrappers can skip GL calls that would change nothing. Each wrapper compares the request with the
 * cached value, and only on a difference calls GL through dslib::gl and updates the cache.
 * statecache_InitGLESCache forces GL and the cache to one known setup. The cache matches GL only
 * while every change goes through these wrappers; a direct GL call leaves it stale.
 */
#include "dslib/gfx/StateCache.h"

#include "dslib/gfx/GLDispatch.h"

namespace {

// OpenGL ES 1.1 drivers offer at most a handful of units; a bind on a unit beyond these is passed to
// GL uncached rather than written past the table.
constexpr uint32_t kTextureUnits = 8;

// activeTexture starts at GL_TEXTURE0, the GL default.
struct GLStateCache {
    uint32_t activeTexture = GL_TEXTURE0;
    uint32_t clientActiveTexture = 0;
    uint32_t arrayBuffer = 0;
    uint32_t elementArrayBuffer = 0;
    // One cached name per texture unit, kept whatever target the bind used.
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

// Returns the cache slot for a capability, or null for one this cache does not track.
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
    // An untracked capability always reaches GL; a tracked one reaches GL only when its cached
    // value differs.
    if (flag && *flag == static_cast<uint8_t>(on))
        return;
    if (on)
        dslib::gl::Enable(cap);
    else
        dslib::gl::Disable(cap);
    if (flag)
        *flag = on;
}

void setClientArray(uint32_t array, bool on)
{
    uint8_t* flag = clientArrayFlag(array);
    // An array without a cache slot is ignored and never reaches GL.
    if (!flag || *flag == static_cast<uint8_t>(on))
        return;
    if (on)
        dslib::gl::EnableClientState(array);
    else
        dslib::gl::DisableClientState(array);
    *flag = on;
}

// Forces one cached capability or array to a value in GL and in the cache.
void forceCapability(uint32_t cap, bool on)
{
    *capabilityFlag(cap) = !on;
    // The cache is first set to the opposite value, so setCapability cannot return early and GL is
    // written whatever it held. Callers must pass a tracked name, since the slot pointer is not
    // checked.
    setCapability(cap, on);
}

void forceClientArray(uint32_t array, bool on)
{
    *clientArrayFlag(array) = !on;
    setClientArray(array, on);
}

}  // namespace

void statecache_InitGLESCache()
{
    // Texture bindings are only zeroed in the cache, while the buffers and the blend function are
    // written to GL as well.
    for (uint32_t& name : s_state.boundTexture2D)
        name = 0;
    s_state.arrayBuffer = 0;
    s_state.elementArrayBuffer = 0;
    dslib::gl::BindBuffer(GL_ARRAY_BUFFER, 0);
    dslib::gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    s_state.blendSrc = GL_SRC_ALPHA;
    s_state.blendDst = GL_ONE_MINUS_SRC_ALPHA;
    dslib::gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Forced rather than set, because the cached flags may already hold the wanted value while GL
    // does not.
    forceCapability(GL_BLEND, true);
    forceCapability(GL_CULL_FACE, false);
    forceCapability(GL_DEPTH_TEST, false);
    forceCapability(GL_TEXTURE_2D, true);
    forceClientArray(GL_VERTEX_ARRAY, true);
    forceClientArray(GL_COLOR_ARRAY, true);
    forceClientArray(GL_TEXTURE_COORD_ARRAY, true);
}

void statecache_glEnable(uint32_t cap) { setCapability(cap, true); }

void statecache_glDisable(uint32_t cap) { setCapability(cap, false); }

void statecache_glEnableClientState(uint32_t array) { setClientArray(array, true); }

void statecache_glDisableClientState(uint32_t array) { setClientArray(array, false); }

void statecache_glBlendFunc(uint32_t src, uint32_t dst)
{
    if (s_state.blendSrc == src && s_state.blendDst == dst)
        return;
    dslib::gl::BlendFunc(src, dst);
    s_state.blendSrc = src;
    s_state.blendDst = dst;
}

void statecache_glBindTexture(uint32_t target, uint32_t name)
{
    // The unit is the offset from GL_TEXTURE0, so GL_TEXTURE1 gives 1. An active texture below
    // GL_TEXTURE0 wraps to a huge unsigned value and takes the uncached path.
    const uint32_t unit = s_state.activeTexture - GL_TEXTURE0;
    if (unit >= kTextureUnits) {
        dslib::gl::BindTexture(target, name);
        return;
    }
    if (s_state.boundTexture2D[unit] == name)
        return;
    dslib::gl::BindTexture(target, name);
    s_state.boundTexture2D[unit] = name;
}

void statecache_glDeleteTextures(int32_t count, const uint32_t* names)
{
    // A non-positive count or a null array does nothing.
    if (count <= 0 || names == nullptr)
        return;
    dslib::gl::DeleteTextures(count, names);
    for (int32_t i = 0; i < count; ++i) {
        // Name 0 is skipped, so cached zero entries are not matched.
        if (names[i] == 0)
            continue;
        // GL reverts every unit that held the name to texture 0.
        for (uint32_t& bound : s_state.boundTexture2D) {
            if (bound == names[i])
                bound = 0;
        }
    }
}

void statecache_glBindBuffer(uint32_t target, uint32_t name)
{
    // Only the two buffer targets are cached; any other target is ignored without a GL call.
    uint32_t* cached = target == GL_ARRAY_BUFFER           ? &s_state.arrayBuffer
                       : target == GL_ELEMENT_ARRAY_BUFFER ? &s_state.elementArrayBuffer
                                                           : nullptr;
    if (!cached || *cached == name)
        return;
    dslib::gl::BindBuffer(target, name);
    *cached = name;
}

void statecache_glActiveTexture(uint32_t unit)
{
    if (s_state.activeTexture == unit)
        return;
    dslib::gl::ActiveTexture(unit);
    s_state.activeTexture = unit;
}

void statecache_glClientActiveTexture(uint32_t unit)
{
    if (s_state.clientActiveTexture == unit)
        return;
    dslib::gl::ClientActiveTexture(unit);
    s_state.clientActiveTexture = unit;
}
