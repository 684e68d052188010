// A cache of GL state between the engine's drawing and OpenGL ES 1.1: enables, disables, client
// arrays, the blend function and the texture and buffer binds reach the driver only when they change
// what the cache holds. Everything that changes these states must go through here, or the cache goes
// stale.
#pragma once
#include <cstdint>

// Resets the cache and GL together to the drawing defaults: blending on with (GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA), culling and depth test off, 2D texturing on, the vertex, colour and
// texture-coordinate arrays on, no texture and no buffers bound. The texture units stay as they are.
void statecache_InitGLESCache();
// GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST and GL_TEXTURE_2D are cached; any other capability reaches
// GL every time.
void statecache_glEnable(uint32_t cap);
void statecache_glDisable(uint32_t cap);
// GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY and GL_COLOR_ARRAY are cached; other arrays are ignored.
void statecache_glEnableClientState(uint32_t array);
void statecache_glDisableClientState(uint32_t array);
void statecache_glBlendFunc(uint32_t src, uint32_t dst);
// Cached per texture unit (the active one); the target is passed through.
void statecache_glBindTexture(uint32_t target, uint32_t name);
// Deletes the textures in GL and forgets them as bindings: GL unbinds a deleted texture, and a name
// it hands out again must not be taken for one that is already bound.
void statecache_glDeleteTextures(int32_t count, const uint32_t* names);
// GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER are cached; other targets are ignored.
void statecache_glBindBuffer(uint32_t target, uint32_t name);
void statecache_glActiveTexture(uint32_t unit);
void statecache_glClientActiveTexture(uint32_t unit);
