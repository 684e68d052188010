// bowshop-host: loads the game module as the device's application manager does and runs it,
// headless (a virtual clock, an input script, screenshots) or in a window.
#include "AppModule.h"
#include "Folders.h"
#include "FrameClock.h"
#include "InputScript.h"
#include "Options.h"
#include "Run.h"
#include "Screenshots.h"
#include "TitleLock.h"
#include "standin/Clock.h"
#include "standin/Halt.h"
#include "standin/MissingData.h"
#include "standin/Printable.h"
#include "standin/Settings.h"
#include "standin/Trace.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int badUse(const std::string& message) {
    std::fprintf(stderr, "bowshop-host: %s\n", standin::printable(message).c_str());
    return runner::kBadUseStatus;
}

// The settings file first, then the command line over it.
bool makeSettings(const runner::Options& options, standin::Settings& settings, std::string& error) {
    if (!options.settingsFile.empty()) {
        // A folder opens as a stream that reads nothing. Anything else is read as it comes: a file,
        // a pipe (--settings <(...)), /dev/null.
        struct stat info;
        if (stat(options.settingsFile.c_str(), &info) != 0) {
            const int reason = errno;
            error = reason == ENOENT || reason == ENOTDIR
                        ? "no settings file " + options.settingsFile
                        : "cannot read the settings file " + options.settingsFile + ": " + std::strerror(reason);
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            error = "the settings file " + options.settingsFile + " is a folder";
            return false;
        }
        if (!standin::Settings::load(options.settingsFile, settings, error)) return false;
    }
    if (options.title) {
        settings.titlePath = *options.title;
    } else if (settings.titlePath.empty()) {
        settings.titlePath = BOWSHOP_DEFAULT_TITLE;
    }
    if (options.data) settings.dataPath = *options.data;
    if (options.trace) settings.tracePath = *options.trace;
    settings.finish();
    if (settings.displayWidth > runner::kMaxDisplaySize || settings.displayHeight > runner::kMaxDisplaySize) {
        error = "the display of " + std::to_string(settings.displayWidth) + "x" + std::to_string(settings.displayHeight) +
                " is larger than the host draws (at most " + std::to_string(runner::kMaxDisplaySize) + " pixels a side)";
        return false;
    }
    return runner::checkTitleFolder(settings.titlePath, error);
}

// An output of the run must not be written over one of its inputs.
bool outputsSpareInputs(const runner::Options& options, std::string& error) {
    struct Input {
        const char* what;
        const std::string& file;
    };
    const Input inputs[] = {{"the input script", options.inputFile}, {"the settings file", options.settingsFile}};
    auto clash = [&](const std::string& option, const std::string& output) {
        struct stat out;
        if (stat(output.c_str(), &out) != 0) return false;
        for (const Input& input : inputs) {
            struct stat in;
            if (!input.file.empty() && stat(input.file.c_str(), &in) == 0 && S_ISREG(in.st_mode) &&
                in.st_dev == out.st_dev && in.st_ino == out.st_ino) {
                error = option + " names " + input.what + " " + input.file + ", which it would overwrite";
                return true;
            }
        }
        return false;
    };
    if (!options.frameStats.empty() && clash("--frame-stats " + options.frameStats, options.frameStats)) return false;
    for (const runner::ShotRequest& shot : options.shots) {
        if (clash("--shot " + std::to_string(shot.frame) + ":" + shot.file, shot.file)) return false;
    }
    return true;
}

// What of the input script the run will not play, said before it starts; the run goes on.
void noteUnplayedEvents(const runner::Options& options, const runner::InputScript& script) {
    if (options.inputFile.empty()) return;
    const std::string name = standin::printable(options.inputFile);
    if (script.empty()) {
        std::fprintf(stderr, "bowshop-host: the input script %s holds no events; the run plays without input\n",
                     name.c_str());
        return;
    }
    // A window without --frames runs until it is closed.
    if (options.window && !options.frames) return;
    const uint64_t frames = options.frames.value_or(runner::kDefaultHeadlessFrames);
    const std::vector<runner::InputEvent>& events = script.events();
    const auto late = std::find_if(events.begin(), events.end(),
                                   [frames](const runner::InputEvent& event) { return event.frame >= frames; });
    if (late == events.end()) return;
    const size_t count = static_cast<size_t>(events.end() - late);
    std::fprintf(stderr,
                 "bowshop-host: %zu %s of the input script %s, from frame %llu on (line %d), %s past the end of %s "
                 "and not played\n",
                 count, count == 1 ? "event" : "events", name.c_str(), static_cast<unsigned long long>(late->frame),
                 late->line, count == 1 ? "is" : "are", runner::runLength(options).c_str());
}

// The player's save as the report names it. One the game could not write stops the game before it
// is replaced, so what was saved stays, and the player is told so.
std::string saveTrouble() {
    static const std::string kUnwritten = "cannot be written";
    const std::string reason = standin::MissingData::firstReasonOf("save");
    if (reason.compare(0, kUnwritten.size(), kUnwritten) != 0) return "the player's save damaged or not usable";
    const size_t cause = reason.find_first_not_of(": ", kUnwritten.size());
    return "the player's save could not be written" +
           (cause == std::string::npos ? std::string() : " (" + reason.substr(cause) + ")") +
           "; what was saved is unchanged";
}

// Says once, at the end of a run (or at its halt), whether the game missed data of its title or found
// the player's save damaged, or could not read or write it, and where the list is.
void reportMissingData(const standin::Settings& settings) {
    const size_t saves = standin::MissingData::countOf("save");
    const size_t title = standin::MissingData::count() - saves;
    if (title == 0 && saves == 0) return;
    std::string what;
    if (title > 0) {
        what = std::to_string(title) + (title == 1 ? " title data item" : " title data items") + " missing or damaged";
    }
    if (saves > 0) what += std::string(what.empty() ? "" : " and ") + saveTrouble();
    const std::string list = standin::printable(settings.tracePath) + "missing.jsonl";
    if (settings.tracePath.empty()) {
        std::fprintf(stderr, "bowshop-host: %s (run with --trace DIR to list them)\n", what.c_str());
    } else if (standin::traceWriteFailed("missing.jsonl")) {
        std::fprintf(stderr, "bowshop-host: %s (the list could not be written to %s)\n", what.c_str(), list.c_str());
    } else {
        std::fprintf(stderr, "bowshop-host: %s, see %s\n", what.c_str(), list.c_str());
    }
}

}  // namespace

namespace runner {

bool reportShotErrors(const Screenshots& shots) {
    for (const std::string& error : shots.errors()) std::fprintf(stderr, "bowshop-host: screenshot %s\n", error.c_str());
    return shots.errors().empty();
}

}  // namespace runner

int main(int argc, char** argv) {
    runner::markProcessStart();
    // A write past a file-size limit then fails like a full disk, which the game answers (a report,
    // the save-error stop) instead of the process dying in the middle of a file.
    std::signal(SIGXFSZ, SIG_IGN);
    runner::Options options;
    options.module = BOWSHOP_DEFAULT_MODULE;
    std::string error;
    if (!runner::parseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "bowshop-host: %s (see bowshop-host --help)\n", error.c_str());
        return runner::kBadUseStatus;
    }
    if (options.help) {
        runner::printUsage(stdout);
        return 0;
    }
    for (const std::string& line : options.ignored) std::fprintf(stderr, "bowshop-host: %s\n", line.c_str());

    standin::Settings settings;
    if (!makeSettings(options, settings, error)) return badUse(error);

    runner::InputScript script;
    if (!options.inputFile.empty() && !script.load(options.inputFile, error)) return badUse(error);
    if (!outputsSpareInputs(options, error)) return badUse(error);
    // Before the first folder is made: a run refused for want of a display leaves nothing behind.
    runner::WindowVideo video;
    if (options.window && !video.start(error)) return badUse(error);
    // Loading runs none of the game (it starts at CreateApp, with the clock chosen below), so a module
    // that is missing or no game module is said before anything is made, as the other bad uses are.
    runner::AppModule module;
    if (!module.load(options.module, error)) return badUse(error);
    if (!runner::checkRunFolders(options, settings, error)) return badUse(error);
    // After every check of bad use, which a build of the title does not delay, and before the first
    // folder is made: a run stopped while it waits for the build leaves nothing behind. The data
    // folder may be held by then: nothing ever waits for its lock (a second run is refused, a build
    // takes none), so holding it through the wait cannot deadlock.
    if (!runner::holdTitleFolder(settings.titlePath, error)) return badUse(error);

    if (!runner::prepareRunFolders(options, settings, error)) return badUse(error);
    noteUnplayedEvents(options, script);

    standin::Settings::set(settings);
    standin::MissingData::reset();
    standin::setHaltHook([] { reportMissingData(standin::Settings::current()); });
    // The clock is chosen before the application is made: it samples it then.
    if (options.window) {
        standin::Clock::useReal();
    } else {
        const timespec start{static_cast<time_t>(runner::kMonotonicStartSeconds), 0};
        standin::Clock::useVirtual(start, options.epoch.value_or(runner::kDefaultEpoch));
    }

    int status = 0;
    {
        runner::Screenshots shots;
        for (const runner::ShotRequest& shot : options.shots) shots.planShot(shot.frame, shot.file);
        if (options.shotsEvery) shots.planEvery(options.shotsEvery, options.shotsDir);
        runner::FrameStatsLog stats;
        if (!options.frameStats.empty() && !options.window && !stats.open(options.frameStats, error)) {
            module.unload();
            return badUse(error);
        }
        runner::Run run{options, module, script, shots, stats};
        status = options.window ? runner::runWindow(run) : runner::runHeadless(run);
    }
    module.unload();
    reportMissingData(standin::Settings::current());
    // A trace that was asked for and not written whole is a failure on the way, as a screenshot is.
    return status == 0 && standin::traceWriteFailed() ? 1 : status;
}
