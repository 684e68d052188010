// The host exports its own glDrawArrays and glDrawElements, which the dynamic linker then binds
// the module's (and the stand-in's) calls to ahead of the GL library's; each hands the call on to
// the next definition, the GL library's, while the gate is open.
#include "DrawGate.h"

#include <GLES/gl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace runner {
namespace drawgate {
namespace {

bool g_open = true;

template <class Function>
Function nextDefinition(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "bowshop-host: the GL library has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<Function>(symbol);
}

}  // namespace

void setOpen(bool open) { g_open = open; }
bool isOpen() { return g_open; }

}  // namespace drawgate
}  // namespace runner

extern "C" {

GL_API void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    using Function = void(GL_APIENTRY*)(GLenum, GLint, GLsizei);
    static const Function next = runner::drawgate::nextDefinition<Function>("glDrawArrays");
    if (runner::drawgate::isOpen()) next(mode, first, count);
}

GL_API void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    using Function = void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, const void*);
    static const Function next = runner::drawgate::nextDefinition<Function>("glDrawElements");
    if (runner::drawgate::isOpen()) next(mode, count, type, indices);
}

}  // extern "C"
