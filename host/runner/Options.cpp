#include "Options.h"

#include "standin/Halt.h"

#include <strings.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace runner {

namespace {

bool parseCount(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > max) return false;
    out = value;
    return true;
}

// Takes "FRAME:FILE"; the file name may itself hold ':'.
bool parseShot(const std::string& text, ShotRequest& shot) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 >= text.size()) return false;
    if (!parseCount(text.substr(0, colon), std::numeric_limits<uint64_t>::max(), shot.frame)) return false;
    shot.file = text.substr(colon + 1);
    return true;
}

// Screenshots are PNG files, whatever the name says; a name that says otherwise is a mistake.
bool namesAPng(const std::string& file) {
    const size_t length = std::strlen(".png");
    return file.size() >= length && strcasecmp(file.c_str() + file.size() - length, ".png") == 0;
}

}  // namespace

void printUsage(std::FILE* out) {
    std::fprintf(out,
        "usage: bowshop-host [options]\n"
        "Runs the game module: headless with a virtual clock (the default) or in a window.\n"
        "\n"
        "  --module FILE        the module to load (default: the build's libbowshop.so)\n"
        "  --title DIR          the title's folder (default: the build's sample title)\n"
        "  --data DIR           the players' data folder (default: ./data/)\n"
        "  --settings FILE      a settings file of 'key = value' lines; options override it\n"
        "  --trace DIR          write the usage log (usage.jsonl), the sound trace (sound.jsonl)\n"
        "                       and the missing-data report (missing.jsonl) into DIR\n"
        "  --frame-stats FILE   headless: one JSON line per host frame with what its Update cost\n"
        "                       (CPU time, GL draws, texture binds, state changes, uploads,\n"
        "                       clears, resource loads, clip probes, heap allocations), and a\n"
        "                       first line on start-up\n"
        "  --frames N           stop after N host frames (headless default: 600; in a window\n"
        "                       only frames the application drew count, default: no limit)\n"
        "  --input FILE         an input script (see below)\n"
        "  --shot F:FILE.png    screenshot of frame F (frames count from 0); repeatable\n"
        "  --shots-every N DIR  screenshot of every Nth frame into DIR/frame-NNNNNN.png\n"
        "  --draw-only-shots    headless: draw only the frames screenshots are taken of (the\n"
        "                       application still runs every frame); for slow renderers\n"
        "  --epoch SECONDS      headless: the time of day at start, in seconds since 1970\n"
        "                       (default: 1767225600, 2026-01-01T00:00:00Z)\n"
        "  --window             play in a window: mouse = stylus, arrows, Z = A, X = B,\n"
        "                       A/S = shoulders, Enter = pause, Escape = menu, H = hint,\n"
        "                       F12 = screenshot into the current folder\n"
        "  --scale N            window: each display pixel N by N screen pixels, 1 to 8\n"
        "                       (default: 2, a 640x480 window for the 320x240 display)\n"
        "  --help               this text\n"
        "\n"
        "Input script: one event per line, '#' starts a comment:\n"
        "  F touch X Y | F move X Y | F release X Y      stylus down, moved, lifted\n"
        "  F press BUTTON | F unpress BUTTON             up down left right a b l r menu hint pause\n"
        "  F suspend | F resume                          pause and resume the application\n"
        "F is a frame number, or +N for N frames after the line before; no line's frame is\n"
        "before the line above's. Events of frame F reach the application before that frame's\n"
        "update; a button released in the frame it was pressed in is released in the next.\n"
        "Headless, each host frame is 1/60 s; a suspended application is not updated (its\n"
        "frames still pass). Events past the run's last frame are counted on standard error.\n"
        "Title data the game asked for and did not get is counted on standard error at the end,\n"
        "and listed in DIR/missing.jsonl under --trace DIR.\n"
        "\n"
        "Exit status:\n"
        "  0 normal run\n"
        "  1 a failure on the way (a screenshot or a trace file not written)\n"
        "  2 bad use (a missing or unreadable file or folder, a data folder that cannot be written\n"
        "    or that another run is playing on)\n"
        "  %d the game halted (a fatal error such as the save-error stop); the usage log still gets\n"
        "    its exit record\n",
        standin::kHaltStatus);
}

std::string runLength(const Options& options) {
    const uint64_t frames = options.frames.value_or(kDefaultHeadlessFrames);
    return "a run of " + std::to_string(frames) + " frames" +
           (options.frames ? " (--frames " + std::to_string(frames) + ")" : " (the default; see --frames)");
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    bool scaleGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the option's next argument; false (with the message set) when there is none.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--window") {
            options.window = true;
        } else if (arg == "--draw-only-shots") {
            options.drawOnlyShots = true;
        } else if (arg == "--module" || arg == "--input" || arg == "--settings" || arg == "--frame-stats") {
            if (!value(text)) return false;
            // An empty name is no file: dlopen would give the host itself, the rest would go unread.
            if (text.empty()) {
                error = arg + " needs a file";
                return false;
            }
            (arg == "--module" ? options.module : arg == "--input" ? options.inputFile
                                                  : arg == "--settings" ? options.settingsFile : options.frameStats) = text;
        } else if (arg == "--title" || arg == "--data" || arg == "--trace") {
            if (!value(text)) return false;
            if (text.empty()) {
                error = arg + " needs a folder";
                return false;
            }
            (arg == "--title" ? options.title : arg == "--data" ? options.data : options.trace) = text;
        } else if (arg == "--frames") {
            uint64_t frames = 0;
            if (!value(text)) return false;
            if (!parseCount(text, std::numeric_limits<uint32_t>::max(), frames)) {
                error = "--frames takes a number of frames, not '" + text + "'";
                return false;
            }
            options.frames = frames;
        } else if (arg == "--epoch") {
            uint64_t epoch = 0;
            if (!value(text)) return false;
            if (!parseCount(text, std::numeric_limits<uint32_t>::max(), epoch)) {
                error = "--epoch takes seconds since 1970 (0 to 4294967295), not '" + text + "'";
                return false;
            }
            options.epoch = static_cast<uint32_t>(epoch);
        } else if (arg == "--scale") {
            uint64_t scale = 0;
            if (!value(text)) return false;
            if (!parseCount(text, kMaxScale, scale) || scale == 0) {
                error = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale) + ", not '" + text + "'";
                return false;
            }
            options.scale = static_cast<unsigned>(scale);
            scaleGiven = true;
        } else if (arg == "--shot") {
            ShotRequest shot;
            if (!value(text)) return false;
            if (!parseShot(text, shot)) {
                error = "--shot takes FRAME:FILE.png, not '" + text + "'";
                return false;
            }
            if (!namesAPng(shot.file)) {
                error = "--shot " + text + ": a screenshot is a PNG; its name must end in .png";
                return false;
            }
            options.shots.push_back(shot);
        } else if (arg == "--shots-every") {
            if (i + 2 >= argc) {
                error = "--shots-every needs a number of frames and a folder";
                return false;
            }
            text = argv[++i];
            if (!parseCount(text, std::numeric_limits<uint32_t>::max(), options.shotsEvery) ||
                options.shotsEvery == 0) {
                error = "--shots-every takes a number of frames of at least 1, not '" + text + "'";
                return false;
            }
            options.shotsDir = argv[++i];
            if (options.shotsDir.empty()) {
                error = "--shots-every needs a folder";
                return false;
            }
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    // A window runs until it is closed unless --frames says otherwise.
    if (options.frames || !options.window) {
        const uint64_t frames = options.frames.value_or(kDefaultHeadlessFrames);
        for (const ShotRequest& shot : options.shots) {
            if (shot.frame >= frames) {
                error = "--shot " + std::to_string(shot.frame) + ":" + shot.file + " is past the end of " +
                        runLength(options);
                return false;
            }
        }
    }
    // Said and run on rather than refused: one command line then serves both modes, --window added or not.
    struct ModeOnly {
        const char* option;
        bool given;
        bool window;  // the option's mode
    };
    const ModeOnly modeOnly[] = {
        {"--scale", scaleGiven, true},
        {"--frame-stats", !options.frameStats.empty(), false},
        {"--draw-only-shots", options.drawOnlyShots, false},
        {"--epoch", options.epoch.has_value(), false},
    };
    const std::string windowOnly = " applies to the window only (--window); ignored";
    const std::string headlessOnly = " applies to headless runs only (not --window); ignored";
    for (const ModeOnly& only : modeOnly) {
        if (only.given && only.window != options.window) {
            options.ignored.push_back(only.option + (only.window ? windowOnly : headlessOnly));
        }
    }
    return true;
}

}  // namespace runner
