// The window loop: the real clock, mouse and keyboard as the stylus and the device's buttons, one
// update per pass as fast as vertical sync allows. The application paces itself: an update it skips
// draws nothing, so frames (for --frames, --shot and the input script) count the updates that drew.
#include "InputDriver.h"
#include "Run.h"
#include "WindowSurface.h"
#include "Kelm/InputMPI.h"
#include "standin/Clock.h"
#include "standin/HostBridge.h"
#include "standin/MissingData.h"
#include "standin/Settings.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace runner {

namespace {

namespace K = Carvossa::Kelm;

uint32_t buttonOfKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP: return K::kButtonUp;
        case SDLK_DOWN: return K::kButtonDown;
        case SDLK_LEFT: return K::kButtonLeft;
        case SDLK_RIGHT: return K::kButtonRight;
        case SDLK_z: return K::kButtonA;
        case SDLK_x: return K::kButtonB;
        case SDLK_a: return K::kButtonLeftShoulder;
        case SDLK_s: return K::kButtonRightShoulder;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return K::kButtonPause;
        case SDLK_ESCAPE: return K::kButtonMenu;
        case SDLK_h: return K::kButtonHint;
        default: return 0;
    }
}

class WindowInput {
public:
    WindowInput(InputDriver& input, Screenshots& shots, WindowSurface& surface)
        : m_input(input), m_shots(shots), m_surface(surface) {}

    // Handles every pending event; false once the window was closed.
    bool poll(uint64_t frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_QUIT: return false;
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.button == SDL_BUTTON_LEFT) {
                        m_stylusDown = true;
                        const auto at = toDisplay(event.button.x, event.button.y);
                        m_input.touchDown(at.first, at.second);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (m_stylusDown) {
                        const auto at = toDisplay(event.motion.x, event.motion.y);
                        m_input.touchMove(at.first, at.second);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT && m_stylusDown) {
                        m_stylusDown = false;
                        const auto at = toDisplay(event.button.x, event.button.y);
                        m_input.touchUp(at.first, at.second);
                    }
                    break;
                case SDL_KEYDOWN:
                    if (event.key.repeat) break;
                    if (event.key.keysym.sym == SDLK_F12) {
                        requestShot(frame);
                    } else if (uint32_t button = buttonOfKey(event.key.keysym.sym)) {
                        m_input.press(button);
                    }
                    break;
                case SDL_KEYUP:
                    if (uint32_t button = buttonOfKey(event.key.keysym.sym)) m_input.unpress(button);
                    break;
                default: break;
            }
        }
        return true;
    }

private:
    // The window shows the display scaled (and a window manager may have resized it): a point of the
    // window goes back to the display pixel under it.
    std::pair<int16_t, int16_t> toDisplay(int x, int y) const {
        const standin::Settings& settings = standin::Settings::current();
        int16_t displayX = 0;
        int16_t displayY = 0;
        windowToDisplay(m_surface.pictureInWindow(), settings.displayWidth, settings.displayHeight, x, y, displayX,
                        displayY);
        return {displayX, displayY};
    }

    void requestShot(uint64_t frame) {
        char name[48];
        std::snprintf(name, sizeof name, "bowshop-%06llu-%u.png", static_cast<unsigned long long>(frame),
                      m_shotCount++);
        std::error_code ec;
        std::filesystem::path path = std::filesystem::absolute(name, ec);
        m_shots.request(ec ? std::string(name) : path.string());
    }

    InputDriver& m_input;
    Screenshots& m_shots;
    WindowSurface& m_surface;
    bool m_stylusDown = false;
    unsigned m_shotCount = 0;
};

double secondsOf(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9; }

// Without a display SDL falls back to a video driver that shows nothing, and the run would play in a
// window nobody sees. Such a driver is taken only when the user asked for it by name.
bool showsNothing(const char* driver) {
    if (driver == nullptr || (SDL_strcasecmp(driver, "offscreen") != 0 && SDL_strcasecmp(driver, "dummy") != 0)) {
        return false;
    }
    // SDL_VIDEODRIVER may list several, comma-separated.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string list = asked ? asked : "";
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (SDL_strcasecmp(list.substr(start, comma - start).c_str(), driver) == 0) return false;
        start = comma + 1;
    }
    return true;
}

}  // namespace

// window_audio.cpp: the audio module made audible for the length of the run.
void startWindowAudio();
void stopWindowAudio();

WindowVideo::~WindowVideo() {
    if (m_started) SDL_Quit();
}

bool WindowVideo::start(std::string& error) {
    // The window shows frames read back from the module's own context: SDL is to draw them without
    // any GL context of its own (one made current on this thread would take the module's calls).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("--window cannot start SDL's video: ") + SDL_GetError();
        return false;
    }
    m_started = true;
    if (const char* driver = SDL_GetCurrentVideoDriver(); showsNothing(driver)) {
        error = std::string("--window found no display to open the window on (SDL fell back to its '") + driver +
                "' video driver; SDL_VIDEODRIVER=" + driver + " plays in a window nobody sees)";
        return false;
    }
    return true;
}

int runWindow(Run& run) {
    startWindowAudio();

    int status = 0;
    WindowSurface surface(run.options.scale);
    standin::HostBridge::setSurfaceProvider(&surface);
    standin::HostBridge::clearExitRequest();
    boost::shared_ptr<CAppInterface> app = run.module.createApp();
    if (!app) {
        std::fprintf(stderr, "bowshop-host: CreateApp gave no application\n");
        status = 1;
    } else {
        InputDriver input(*app);
        WindowInput windowInput(input, run.shots, surface);
        app->Enter();
        if (!surface.window()) {
            std::fprintf(stderr, "bowshop-host: %s\n",
                         surface.error().empty() ? "the application made no window" : surface.error().c_str());
            status = 1;
        }

        const uint64_t frames = run.options.frames.value_or(0);  // 0: until the window is closed
        uint64_t frame = 0;
        uint64_t preparedFrame = ~0ull;
        double reportAt = secondsOf(standin::Clock::monotonic()) + 1.0;
        uint64_t framesAtReport = 0;
        while (status == 0 && (frames == 0 || frame < frames)) {
            if (standin::HostBridge::exitRequested()) {
                std::fprintf(stderr, "the title asked to leave\n");
                break;
            }
            if (!windowInput.poll(frame)) break;
            if (preparedFrame != frame) {
                standin::MissingData::setFrame(frame);
                for (const InputEvent& event : run.script.eventsAt(frame)) input.apply(event);
                preparedFrame = frame;
                if (!input.suspended()) run.shots.beforeFrame(frame);
            }
            if (input.suspended()) {
                // A paused application draws nothing; frames still pass at 60 a second so that
                // the script reaches its resume.
                run.shots.skipFrame(frame);
                SDL_Delay(16);
                input.frameDone();
                ++frame;
            } else {
                const uint64_t swaps = standin::HostBridge::swapCount();
                app->Update();
                if (standin::HostBridge::swapCount() != swaps) {
                    for (const std::string& file : run.shots.afterFrame()) {
                        std::fprintf(stderr, "screenshot: %s\n", file.c_str());
                    }
                    input.frameDone();
                    ++frame;
                } else {
                    SDL_Delay(1);  // a frame the application skipped: wait for its next slot
                }
            }
            const double now = secondsOf(standin::Clock::monotonic());
            if (now >= reportAt) {
                std::fprintf(stderr, "frame %llu (%llu frames/s)\n", static_cast<unsigned long long>(frame),
                             static_cast<unsigned long long>(frame - framesAtReport));
                framesAtReport = frame;
                reportAt = now + 1.0;
            }
        }
        run.shots.dropWaiting();
        run.shots.endBefore(frame);
        app->Exit();
        app.reset();
    }
    standin::HostBridge::setSurfaceProvider(nullptr);
    surface.destroy();
    stopWindowAudio();
    if (!reportShotErrors(run.shots)) status = 1;
    return status;
}

}  // namespace runner
