// The draw batcher's frame (255 sprites over 1, 8 or 64 textures) against SDL2's OpenGL ES 1
// renderer drawing the same sprites, both on Mesa. The batcher reports its GL draws, state changes
// and texture binds per frame; compare the CPU times of the two families for the ratio.
#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/CommandBufferGLES.h"
#include "dslib/gfx/GLDispatch.h"
#include "dslib/gfx/StateCache.h"
#include "dslibi/dslibi.h"

#include "Graphics2D.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSprites = 255;
constexpr int kSpriteSize = 16;
constexpr int kTextureSize = 16;

struct SpritePlace {
    float x;
    float y;
};

// Spreads the sprites with (i*37)%300 and (i*53)%220; for example, i = 10 gives (70, 90). The
// largest corner is 299+16 = 315 by 219+16 = 235, so every 16-pixel sprite stays inside the
// 320x240 target.
std::vector<SpritePlace> places()
{
    std::vector<SpritePlace> out;
    for (int i = 0; i < kSprites; ++i)
        out.push_back(SpritePlace{static_cast<float>((i * 37) % 300), static_cast<float>((i * 53) % 220)});
    return out;
}

// Fills a 16x16 RGBA image. Red is seed*40 truncated to a byte (seed 7 gives 280, stored as 24).
// Green is the byte index. Blue is 255 - seed. Alpha is 128 on every pixel whose index is a
// multiple of 3, so blending has translucent pixels to mix.
std::vector<uint8_t> texturePixels(int seed)
{
    std::vector<uint8_t> pixels(kTextureSize * kTextureSize * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<uint8_t>(seed * 40);
        pixels[i + 1] = static_cast<uint8_t>(i);
        pixels[i + 2] = static_cast<uint8_t>(255 - seed);
        pixels[i + 3] = (i / 4) % 3 ? 255 : 128;
    }
    return pixels;
}

// The engine's context (an EGL pbuffer from the stand-in), made current again before each run.
struct EngineContext {
    // These four handles are read from EGL right after CGraphics2D::init, which leaves its context
    // current.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface draw = EGL_NO_SURFACE;
    EGLSurface read = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    dslib::CommandBufferGLES buffer;

    EngineContext()
    {
        const tVect2 size = {320 << 16, 240 << 16};
        const tColorRGBA black = {0, 0, 0, 255};
        CGraphics2D::Instance()->init(size, black, 2, 14);
        display = eglGetCurrentDisplay();
        draw = eglGetCurrentSurface(EGL_DRAW);
        read = eglGetCurrentSurface(EGL_READ);
        context = eglGetCurrentContext();
        // The benchmark fills this same `buffer` object, which theDSLib now points to.
        theDSLib.m_pCommandBuffer = &buffer;
    }
    // Rebinds the saved handles because the SDL benchmarks switch the current context between
    // runs.
    void makeCurrent() const { eglMakeCurrent(display, draw, read, context); }
};

// Created on first use and kept for the rest of the process.
EngineContext& engine()
{
    static EngineContext instance;
    return instance;
}

void BM_EngineBatcher(benchmark::State& state)
{
    EngineContext& ctx = engine();
    ctx.makeCurrent();
    DSLIBI_SetupGraphicsView();
    // The argument is 1, 8 or 64. Sprite i uses texture i % count, so with 64 textures the 255
    // sprites cycle through each texture about four times, and with 1 they all share it.
    const int textureCount = static_cast<int>(state.range(0));
    std::vector<GLuint> textures(static_cast<size_t>(textureCount));
    dslib::gl::GenTextures(textureCount, textures.data());
    for (int t = 0; t < textureCount; ++t) {
        // Binding goes through the state cache so the cache tracks the bound texture while the
        // pixels are uploaded.
        statecache_glBindTexture(GL_TEXTURE_2D, textures[static_cast<size_t>(t)]);
        dslib::gl::TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        dslib::gl::TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        const std::vector<uint8_t> pixels = texturePixels(t);
        dslib::gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSize, kTextureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                              pixels.data());
    }
    const std::vector<SpritePlace> sprites = places();
    dslib::CommandBufferGLES& buffer = ctx.buffer;
    uint64_t draws = 0, changes = 0, binds = 0;
    // Each iteration is one frame: clear, queue 255 quads, submit, then glFinish so the GPU work
    // falls inside the timing.
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        buffer.beginCommandBuffer();
        for (int i = 0; i < kSprites; ++i) {
            // As the sprite path queues a mergeable, blended, tinted quad.
            dslib::CommandBufferGLES::Vertex* v = buffer.allocVertices(4);
            dslib::CommandBufferGLES::CommandEntry* e = buffer.allocCommandEntry();
            const float x = sprites[static_cast<size_t>(i)].x;
            const float y = sprites[static_cast<size_t>(i)].y;
            const float s = kSpriteSize;
            // The corners go top-left, top-right, bottom-left, bottom-right, with texture
            // coordinates 0 or 1 to match. The six indices draw them as two triangles.
            v[0] = {x, y, 0.0f, 0.0f, 0.0f, 255, 255, 255, 255};
            v[1] = {x + s, y, 0.0f, 1.0f, 0.0f, 255, 255, 255, 255};
            v[2] = {x, y + s, 0.0f, 0.0f, 1.0f, 255, 255, 255, 255};
            v[3] = {x + s, y + s, 0.0f, 1.0f, 1.0f, 255, 255, 255, 255};
            e->vertices = v;
            e->texture = textures[static_cast<size_t>(i % textureCount)];
            e->indexCount = 6;
            e->flags = 0x47;
        }
        buffer.endCommandBuffer();
        glFinish();
        // The counters are summed over frames and divided by the iteration count below to give
        // per-frame averages.
        draws += dslib::gl::counters().draws;
        changes += dslib::gl::counters().stateChanges;
        binds += dslib::gl::counters().textureBinds;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["gl_draws_per_frame"] = static_cast<double>(draws) / frames;
    state.counters["state_changes_per_frame"] = static_cast<double>(changes) / frames;
    state.counters["texture_binds_per_frame"] = static_cast<double>(binds) / frames;
    state.SetItemsProcessed(state.iterations() * kSprites);
    // The state cache is reinitialized before the textures are deleted at the end of the run.
    statecache_InitGLESCache();
    dslib::gl::DeleteTextures(textureCount, textures.data());
}
// The same three texture counts as the SDL family below, so results pair up by argument.
BENCHMARK(BM_EngineBatcher)->Arg(1)->Arg(8)->Arg(64);

// SDL2's renderer on one of its GL back ends, in a hidden window (offscreen without a display).
// The OpenGL ES 1 back end ("opengles") is the one to compare with; SDL2 builds that leave it out
// report an error for it, and its OpenGL ES 2 back end on the same Mesa stands in.
struct SdlRenderer {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_GLContext context = nullptr;
    // Message for a renderer that could not be made; the benchmark skips with it.
    std::string error;

    explicit SdlRenderer(const char* driver)
    {
        // Used when neither an X11 nor a Wayland display is set.
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return;
        }
        // The back end by its index, so that SDL cannot fall back to another one.
        int index = -1;
        // Scans every registered driver; if several match, the last one wins.
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcmp(info.name, driver) == 0)
                index = i;
        }
        if (index < 0) {
            error = std::string("this SDL2 has no \"") + driver + "\" render driver";
            return;
        }
        // Same 320x240 size as the engine's surface.
        window = SDL_CreateWindow("bench", 0, 0, 320, 240, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (window)
            renderer = SDL_CreateRenderer(window, index, SDL_RENDERER_ACCELERATED);
        if (renderer)
            context = SDL_GL_GetCurrentContext();
        else
            error = SDL_GetError();
    }
    // SDL skips a switch to the context it believes current, so it is told of another one first.
    void makeCurrent() const
    {
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_MakeCurrent(window, context);
    }
};

// One renderer per driver name, created on first request and kept for the process. A failed one
// stays in the map with its error, so later arguments skip without retrying.
SdlRenderer& sdl(const std::string& driver)
{
    static std::map<std::string, std::unique_ptr<SdlRenderer>> renderers;
    std::unique_ptr<SdlRenderer>& slot = renderers[driver];
    if (!slot)
        slot = std::make_unique<SdlRenderer>(driver.c_str());
    return *slot;
}

void BM_SdlRenderer(benchmark::State& state, const char* driver)
{
    SdlRenderer& ctx = sdl(driver);
    if (!ctx.renderer) {
        state.SkipWithError(ctx.error.c_str());
        return;
    }
    ctx.makeCurrent();
    const int textureCount = static_cast<int>(state.range(0));
    std::vector<SDL_Texture*> textures;
    for (int t = 0; t < textureCount; ++t) {
        // ABGR8888 is packed. On a little-endian machine its bytes in memory run R, G, B, A,
        // matching texturePixels.
        SDL_Texture* texture = SDL_CreateTexture(ctx.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                                 kTextureSize, kTextureSize);
        const std::vector<uint8_t> pixels = texturePixels(t);
        // Pitch is 16 pixels * 4 bytes = 64 bytes per row.
        SDL_UpdateTexture(texture, nullptr, pixels.data(), kTextureSize * 4);
        // Blending is enabled so the alpha-128 pixels are mixed, like the engine's blended quads.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures.push_back(texture);
    }
    const std::vector<SpritePlace> sprites = places();
    for (auto _ : state) {
        SDL_RenderClear(ctx.renderer);
        for (int i = 0; i < kSprites; ++i) {
            const SDL_FRect dst = {sprites[static_cast<size_t>(i)].x, sprites[static_cast<size_t>(i)].y,
                                   static_cast<float>(kSpriteSize), static_cast<float>(kSpriteSize)};
            SDL_RenderCopyF(ctx.renderer, textures[static_cast<size_t>(i % textureCount)], nullptr, &dst);
        }
        // Flushes SDL's queued draws, then glFinish waits for them, mirroring the engine loop's
        // submit and finish.
        SDL_RenderFlush(ctx.renderer);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    for (SDL_Texture* texture : textures)
        SDL_DestroyTexture(texture);
}
BENCHMARK_CAPTURE(BM_SdlRenderer, opengles, "opengles")->Arg(1)->Arg(8)->Arg(64);
BENCHMARK_CAPTURE(BM_SdlRenderer, opengles2, "opengles2")->Arg(1)->Arg(8)->Arg(64);

}  // namespace
