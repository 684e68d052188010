// bowshop-host: loads the game module as the device's application manager does and runs it,
// headless (a virtual clock, an input script, screenshots) or in a window.
#include "AppModule.h"
#include "AtomicFile.h"
#include "FrameClock.h"
#include "InputScript.h"
#include "Options.h"
#include "Run.h"
#include "Screenshots.h"
#include "standin/Clock.h"
#include "standin/MissingData.h"
#include "standin/Settings.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kBadUse = 2;

int badUse(const std::string& message) {
    std::fprintf(stderr, "bowshop-host: %s\n", message.c_str());
    return kBadUse;
}

// The settings file first, then the command line over it.
bool makeSettings(const runner::Options& options, standin::Settings& settings, std::string& error) {
    if (!options.settingsFile.empty()) {
        if (fs::is_directory(options.settingsFile)) {
            error = "the settings file " + options.settingsFile + " is a folder";
            return false;
        }
        if (!fs::is_regular_file(options.settingsFile)) {
            error = "no settings file " + options.settingsFile;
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
    if (!fs::is_directory(settings.titlePath)) {
        error = "no title folder " + settings.titlePath;
        return false;
    }
    // An empty folder is no title either: the game would run on nothing and miss everything.
    std::error_code ec;
    if (fs::is_empty(settings.titlePath, ec) || ec) {
        error = "the title folder " + settings.titlePath + (ec ? " cannot be read: " + ec.message() : " is empty");
        return false;
    }
    return true;
}

// Says once, at the end of a run, whether the game missed data of its title or found the player's
// save damaged, and where the list is.
void reportMissingData(const standin::Settings& settings) {
    const size_t saves = standin::MissingData::countOf("save");
    const size_t title = standin::MissingData::count() - saves;
    if (title == 0 && saves == 0) return;
    std::string what;
    if (title > 0) {
        what = std::to_string(title) + (title == 1 ? " title data item" : " title data items") + " missing or damaged";
    }
    if (saves > 0) what += std::string(what.empty() ? "" : " and ") + "the player's save found damaged";
    if (settings.tracePath.empty()) {
        std::fprintf(stderr, "bowshop-host: %s (run with --trace DIR to list them)\n", what.c_str());
    } else {
        std::fprintf(stderr, "bowshop-host: %s, see %smissing.jsonl\n", what.c_str(), settings.tracePath.c_str());
    }
}

bool makeFolder(const std::string& folder, const char* what, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        error = std::string("cannot make the ") + what + " folder " + folder +
                (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

// The players' data folder must be a folder the game can write its saves into: found out here, with
// a message, rather than by the game halting on its first save. Made when missing; then emptied of
// what a run killed in the middle of writing a file left behind.
bool prepareDataFolder(const std::string& folder, std::string& error) {
    // The settings end the path in "/", through which a file is not found at all.
    std::string bare = folder;
    while (bare.size() > 1 && bare.back() == '/') bare.pop_back();
    if (fs::exists(bare) && !fs::is_directory(bare)) {
        error = "the data folder " + bare + " is a file, not a folder";
        return false;
    }
    if (!makeFolder(folder, "data", error)) return false;
    std::string probe = folder + ".bowshop-write-test-XXXXXX";
    const int fd = mkstemp(&probe[0]);
    if (fd < 0) {
        error = "cannot write the data folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    removeAtomicLeftovers(folder.c_str());
    return true;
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
        return kBadUse;
    }
    if (options.help) {
        runner::printUsage(stdout);
        return 0;
    }

    standin::Settings settings;
    if (!makeSettings(options, settings, error)) return badUse(error);

    runner::InputScript script;
    if (!options.inputFile.empty() && !script.load(options.inputFile, error)) return badUse(error);

    if (!prepareDataFolder(settings.dataPath, error)) return badUse(error);
    if (!settings.tracePath.empty() && !makeFolder(settings.tracePath, "trace", error)) return badUse(error);
    if (options.shotsEvery && !makeFolder(options.shotsDir, "screenshot", error)) return badUse(error);
    for (const runner::ShotRequest& shot : options.shots) {
        const fs::path folder = fs::path(shot.file).parent_path();
        if (!folder.empty() && !makeFolder(folder.string(), "screenshot", error)) return badUse(error);
    }

    standin::Settings::set(settings);
    standin::MissingData::reset();
    // The clock is chosen before the module is loaded: the application samples it when made.
    if (options.window) {
        standin::Clock::useReal();
    } else {
        const timespec start{static_cast<time_t>(runner::kMonotonicStartSeconds), 0};
        standin::Clock::useVirtual(start, options.epoch.value_or(runner::kDefaultEpoch));
    }

    runner::AppModule module;
    if (!module.load(options.module, error)) return badUse(error);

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
    return status;
}
