// A cache of GL state between the engine's drawing and OpenGL ES 1.1: enables, disables, client
// arrays and the blend function reach the driver only when they change what the cache holds.
// Everything that changes these states must go through here, or the cache goes stale.
#pragma once
#include <cstdint>

// Resets the cache and GL together to the drawing defaults: blending on with (GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA), culling and depth test off, 2D texturing on, the vertex, colour and
// texture-coordinate arrays on, no texture and no buffers bound.
void statecache_InitGLESCache();
// GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST and GL_TEXTURE_2D are cached; any other capability reaches
// GL every time.
void statecache_glEnable(uint32_t cap);
void statecache_glDisable(uint32_t cap);
// GL_VERTEX_ARRAY, GL_TEXTURE_COORD_ARRAY and GL_COLOR_ARRAY are cached; other arrays are ignored.
void statecache_glEnableClientState(uint32_t array);
void statecache_glDisableClientState(uint32_t array);
void statecache_glBlendFunc(uint32_t src, uint32_t dst);
