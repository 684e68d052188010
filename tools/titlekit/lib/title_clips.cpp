#include "ClipCache.h"
#include "TitleSteps.h"
#include "titlekit/clip.h"
#include "titlekit/files.h"
#include "titlekit/process.h"
#include "titlekit/titleclips.h"
#include "titlekit/wav.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace titlekit {

namespace {

// Fixed so that a line sounds the same, and lasts the same, on every machine with the same
// espeak-ng: voice, words a minute, pitch, amplitude, no extra word gap, UTF-8 text.
const std::vector<std::string> kSpeechSettings = {"-v", "en-us", "-s", "150", "-p", "50",
                                                  "-a", "100",   "-g", "0",   "-b", "1"};
// -R: repeatable mode, without which sox dithers with fresh noise on every run.
const std::vector<std::string> kSynthSettings = {"-R", "-n", "-r", "22050", "-c", "1", "-b", "16"};
// A few at a time: the machine is shared with the compiler and the tests.
constexpr unsigned kMaxJobs = 4;

struct Maker {
    const char* package;  // the Debian package that installs the program
    const char* needs;    // what the program is for, in the missing-program message
};

Maker makerOf(ClipMaker maker) {
    return maker == ClipMaker::Speech ? Maker{"espeak-ng", "to speak the title's lines"}
                                      : Maker{"sox", "to make the title's sounds"};
}

std::string trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return std::string();
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// A name that stays a file inside the audio folder: no folder part, no hidden or odd characters. A
// space inside the name is allowed, since the game asks for clips named so ("Trinklets_Nar_Dont have
// this.ogg"); the name comes trimmed, so it neither starts nor ends with one.
bool plainClipName(const std::string& name) {
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".ogg") != 0 || name[0] == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u < ' ' || u == 0x7F || c == '/' || c == '\\';
    });
}

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> argumentsFor(const ClipSource& source, const std::string& program, const std::string& wav) {
    std::vector<std::string> argv{program};
    if (source.maker == ClipMaker::Speech) {
        argv.insert(argv.end(), kSpeechSettings.begin(), kSpeechSettings.end());
        // "--": a sentence that starts with '-' is still a sentence, not an option.
        argv.insert(argv.end(), {"-w", wav, "--", source.text});
    } else {
        argv.insert(argv.end(), kSynthSettings.begin(), kSynthSettings.end());
        argv.push_back(wav);
        const std::vector<std::string> words = splitWords(source.text);
        argv.insert(argv.end(), words.begin(), words.end());
    }
    return argv;
}

std::string join(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// The program's own account of its version, also checking that it is there at all.
bool programVersion(const std::string& program, ClipMaker maker, const std::string& firstUse, std::string& version,
                    std::string& error) {
    const std::vector<std::string> argv{program, "--version"};
    const ProgramRun run = runProgram(argv);
    const Maker m = makerOf(maker);
    if (run.notFound) {
        error = firstUse + ": " + program + " is not installed; it is needed " + m.needs +
                " (install the Debian package " + m.package + ", as scripts/setup does)";
        return false;
    }
    if (!run.started || run.exitStatus != 0) {
        error = firstUse + ": " + describeFailure(argv, run);
        return false;
    }
    version = run.output;
    return true;
}

// A folder of the system's temporary files that goes away with the build.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (fs::temp_directory_path(ec) / "titlekit-clips-XXXXXX").string();
        if (!ec && mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

struct ClipJob {
    const ClipSource* source = nullptr;
    std::string program;
    std::string key;
    std::string error;
};

// Runs the program into a WAV file of its own and encodes what it wrote.
bool makeClip(const ClipJob& job, const std::string& wav, std::vector<uint8_t>& clip, std::string& error) {
    const std::vector<std::string> argv = argumentsFor(*job.source, job.program, wav);
    const ProgramRun run = runProgram(argv);
    if (!run.started || run.exitStatus != 0) {
        error = describeFailure(argv, run);
        return false;
    }
    std::vector<uint8_t> bytes;
    PcmAudio audio;
    std::string reason;
    if (!readFileBytes(wav, bytes, reason)) {
        error = job.program + " wrote no sound";
        return false;
    }
    if (!readWav(bytes, audio, error)) {
        error = job.program + " wrote an unreadable sound: " + error;
        return false;
    }
    if (audio.sampleRate != kClipSampleRate || audio.channels != 1) {
        error = job.program + " made " + std::to_string(audio.sampleRate) + " Hz audio in " +
                std::to_string(audio.channels) + " channels; clips are " + std::to_string(kClipSampleRate) +
                " Hz mono";
        return false;
    }
    clip = encodePcmClip(audio.samples);
    if (clip.empty()) {
        error = job.program + " made no samples";
        return false;
    }
    return true;
}

void runJob(ClipJob& job, size_t index, const ClipCache& cache, const std::string& scratch,
            const std::string& audioFolder) {
    std::vector<uint8_t> clip;
    if (!cache.find(job.key, clip)) {
        const std::string wav = (fs::path(scratch) / (std::to_string(index) + ".wav")).string();
        if (!makeClip(job, wav, clip, job.error)) return;
        std::remove(wav.c_str());
        cache.store(job.key, clip);
    }
    writeBytes(fs::path(audioFolder) / job.source->name, clip, job.error);
}

}  // namespace

bool parseClipSources(const std::string& text, const std::string& file, ClipMaker maker,
                      std::vector<ClipSource>& out, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string where = file + ":" + std::to_string(number);
        const std::string trimmed = trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const size_t equals = trimmed.find('=');
        if (equals == std::string::npos) {
            error = where + ": expected CLIP_NAME.ogg = " +
                    (maker == ClipMaker::Speech ? "the sentence" : "sox synthesis arguments");
            return false;
        }
        ClipSource source;
        source.maker = maker;
        source.name = trim(trimmed.substr(0, equals));
        source.text = trim(trimmed.substr(equals + 1));
        source.where = where;
        if (!plainClipName(source.name)) {
            error = where + ": '" + source.name + "' is not a clip name (a plain file name ending in .ogg)";
            return false;
        }
        if (source.text.empty()) {
            error = where + ": " + source.name + (maker == ClipMaker::Speech ? " has no sentence" : " has no arguments");
            return false;
        }
        out.push_back(source);
    }
    return true;
}

bool makeClips(const std::vector<ClipSource>& sources, const std::string& audioFolder, const ClipTools& tools,
               std::string& error) {
    std::map<std::string, const ClipSource*> made;
    for (const ClipSource& source : sources) {
        auto inserted = made.emplace(source.name, &source);
        if (!inserted.second) {
            error = source.where + ": clip " + source.name + " is already made at " + inserted.first->second->where;
            return false;
        }
    }

    // The versions key the cache; asking for them also finds a missing program before any work.
    std::map<ClipMaker, std::string> versions;
    for (const ClipSource& source : sources) {
        if (versions.count(source.maker)) continue;
        const std::string& program = source.maker == ClipMaker::Speech ? tools.speechProgram : tools.synthProgram;
        if (!programVersion(program, source.maker, source.where, versions[source.maker], error)) return false;
    }
    if (sources.empty()) return true;

    std::vector<ClipJob> jobs(sources.size());
    const std::string encoder = clipEncoderIdentity();
    for (size_t i = 0; i < sources.size(); ++i) {
        const ClipSource& source = sources[i];
        const bool speech = source.maker == ClipMaker::Speech;
        jobs[i].source = &source;
        jobs[i].program = speech ? tools.speechProgram : tools.synthProgram;
        const std::vector<std::string>& settings = speech ? kSpeechSettings : kSynthSettings;
        const std::string text = speech ? source.text : join(splitWords(source.text));
        jobs[i].key = std::string(speech ? "speech" : "synth") + "\n" + versions[source.maker] + "\n" +
                      join(settings) + "\n" + encoder + "\n" + text;
    }

    ScratchFolder scratch;
    if (scratch.path().empty()) {
        error = "cannot make a temporary folder for the programs' sound files";
        return false;
    }
    const ClipCache cache(tools.cacheFolder);
    const unsigned threads = unsigned(std::min<size_t>(
        std::max(1u, std::min(kMaxJobs, std::thread::hardware_concurrency())), jobs.size()));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) runJob(jobs[i], i, cache, scratch.path(), audioFolder);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    // The first failure in source order, so that the message does not depend on which job ran first.
    for (const ClipJob& job : jobs) {
        if (!job.error.empty()) {
            error = job.source->where + ": " + job.source->name + ": " + job.error;
            return false;
        }
    }
    return true;
}

}  // namespace titlekit
