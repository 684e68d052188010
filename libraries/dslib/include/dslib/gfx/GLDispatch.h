// The engine's only way into OpenGL ES 1.1. Each wrapper calls the GL function of the same name and
// counts what it did, so tests and benchmarks can see how many draws, state changes and texture
// uploads a frame cost without changing what is drawn. The draw batcher clears the counters when it
// begins a frame.
#pragma once

#include <GLES/gl.h>
#include <cstdint>

namespace dslib {
namespace gl {

struct Counters {
    uint32_t draws;           // glDrawElements and glDrawArrays calls
    uint32_t indices;         // indices and vertices those draws consumed
    uint32_t stateChanges;    // enables, disables, client arrays, blend functions, binds, texture units
    uint32_t textureBinds;    // glBindTexture calls (also counted as state changes)
    uint32_t textureUploads;  // glTexImage2D calls
};

// Inline storage keeps the wrappers free of a function call in the batcher's inner loop.
inline Counters g_counters = {};

inline const Counters& counters() { return g_counters; }
inline void resetCounters() { g_counters = Counters{}; }

// Frame-buffer clears since start. Kept apart from the counters above, which the batcher resets after
// the frame's clear has already happened.
inline uint32_t g_clears = 0;
inline uint32_t clearCalls() { return g_clears; }

// State.
inline void Enable(GLenum cap) { ++g_counters.stateChanges; glEnable(cap); }
inline void Disable(GLenum cap) { ++g_counters.stateChanges; glDisable(cap); }
inline void EnableClientState(GLenum array) { ++g_counters.stateChanges; glEnableClientState(array); }
inline void DisableClientState(GLenum array) { ++g_counters.stateChanges; glDisableClientState(array); }
inline void BlendFunc(GLenum src, GLenum dst) { ++g_counters.stateChanges; glBlendFunc(src, dst); }
inline void BindTexture(GLenum target, GLuint name)
{
    ++g_counters.stateChanges;
    ++g_counters.textureBinds;
    glBindTexture(target, name);
}
inline void BindBuffer(GLenum target, GLuint name) { ++g_counters.stateChanges; glBindBuffer(target, name); }
inline void ActiveTexture(GLenum unit) { ++g_counters.stateChanges; glActiveTexture(unit); }
inline void ClientActiveTexture(GLenum unit) { ++g_counters.stateChanges; glClientActiveTexture(unit); }
inline GLenum GetError() { return glGetError(); }

// Client arrays and draws.
inline void VertexPointer(GLint size, GLenum type, GLsizei stride, const void* p) { glVertexPointer(size, type, stride, p); }
inline void TexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* p) { glTexCoordPointer(size, type, stride, p); }
inline void ColorPointer(GLint size, GLenum type, GLsizei stride, const void* p) { glColorPointer(size, type, stride, p); }
inline void DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    ++g_counters.draws;
    g_counters.indices += static_cast<uint32_t>(count);
    glDrawElements(mode, count, type, indices);
}
inline void DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++g_counters.draws;
    g_counters.indices += static_cast<uint32_t>(count);
    glDrawArrays(mode, first, count);
}

// Frame buffer and current colour.
inline void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { glClearColor(r, g, b, a); }
inline void Clear(GLbitfield mask) { ++g_clears; glClear(mask); }
inline void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { glColor4f(r, g, b, a); }

// Matrices and the view.
inline void MatrixMode(GLenum mode) { glMatrixMode(mode); }
inline void LoadIdentity() { glLoadIdentity(); }
inline void PushMatrix() { glPushMatrix(); }
inline void PopMatrix() { glPopMatrix(); }
inline void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { glRotatef(angle, x, y, z); }
inline void Translatef(GLfloat x, GLfloat y, GLfloat z) { glTranslatef(x, y, z); }
inline void Scalef(GLfloat x, GLfloat y, GLfloat z) { glScalef(x, y, z); }
inline void Orthof(GLfloat l, GLfloat r, GLfloat b, GLfloat t, GLfloat n, GLfloat f) { glOrthof(l, r, b, t, n, f); }
inline void Viewport(GLint x, GLint y, GLsizei w, GLsizei h) { glViewport(x, y, w, h); }

// Textures and buffers.
inline void GenTextures(GLsizei n, GLuint* names) { glGenTextures(n, names); }
inline void DeleteTextures(GLsizei n, const GLuint* names) { glDeleteTextures(n, names); }
inline void TexParameterx(GLenum target, GLenum name, GLfixed value) { glTexParameterx(target, name, value); }
inline void TexParameteri(GLenum target, GLenum name, GLint value) { glTexParameteri(target, name, value); }
inline void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
                       GLenum format, GLenum type, const void* pixels)
{
    ++g_counters.textureUploads;
    glTexImage2D(target, level, internalFormat, w, h, border, format, type, pixels);
}
inline void DeleteBuffers(GLsizei n, const GLuint* names) { glDeleteBuffers(n, names); }

}  // namespace gl
}  // namespace dslib
