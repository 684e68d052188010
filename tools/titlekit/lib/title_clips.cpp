#include "ClipCache.h"
#include "TitleSteps.h"
#include "titlekit/clip.h"
#include "titlekit/files.h"
#include "titlekit/process.h"
#include "titlekit/titleclips.h"
#include "titlekit/wav.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <sstream>
#include <strings.h>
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
// Beyond the samples, for the WAV file's header.
constexpr int64_t kWavHeaderRoom = 4096;
// sox decides whether synth's length is 0 counting samples at this rate, whatever the rate of the
// sound (SoX 14.4.2: 0.00001 is 0, 0.000011 is not; 48000s is one second of sound).
constexpr double kSoxLengthRate = 48000;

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

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// "12", "12.5", ".5"; false for anything else.
bool decimal(const std::string& text, double& value) {
    const size_t dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    if (!allDigits(whole) || !allDigits(fraction) || (dot != std::string::npos && fraction.empty()) ||
        (whole.empty() && fraction.empty())) {
        return false;
    }
    value = 0;
    for (char c : whole) value = value * 10 + (c - '0');
    double scale = 1;
    for (char c : fraction) value += (c - '0') * (scale /= 10);
    return true;
}

// One term of a time as sox writes it, in samples at kSoxLengthRate: "[[hours:]minutes:]seconds
// [.fraction][t]" (hours and minutes may be empty: "1::0" is an hour) or a whole number of samples
// "Ns" ("1.7e6s"); false for a form that sox itself refuses.
bool soxTerm(const std::string& term, double& samples) {
    if (!term.empty() && term.back() == 's') {
        std::string number = term.substr(0, term.size() - 1);
        int exponent = 0;
        const size_t e = number.find('e');
        if (e != std::string::npos) {
            std::string digits = number.substr(e + 1);
            const bool negative = digits.compare(0, 1, "-") == 0;
            if (negative) digits.erase(0, 1);
            if (digits.empty() || digits.size() > 3 || !allDigits(digits)) return false;
            exponent = (negative ? -1 : 1) * std::stoi(digits);
            number.erase(e);
        }
        if (!decimal(number, samples)) return false;
        samples *= std::pow(10.0, exponent);
        return samples == std::floor(samples);
    }
    std::string clock = term;
    if (!clock.empty() && clock.back() == 't') clock.pop_back();
    std::vector<std::string> parts{std::string()};
    for (char c : clock) {
        if (c == ':') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    double seconds = 0;
    if (parts.size() > 3 || !decimal(parts.back(), seconds)) return false;
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        double whole = 0;
        if (!allDigits(parts[i]) || (!parts[i].empty() && !decimal(parts[i], whole))) return false;
        seconds += whole * (parts.size() - i == 3 ? 3600 : 60);
    }
    samples = seconds * kSoxLengthRate;
    return true;
}

// A time as sox writes it: terms joined by '+' and '-' ("3:00-200s").
bool soxLength(const std::string& spec, double& samples) {
    samples = 0;
    double sign = 1;
    size_t begin = 0;
    for (size_t at = 0; at <= spec.size(); ++at) {
        // Not the '-' of an exponent.
        const bool joins = at < spec.size() && (spec[at] == '+' || spec[at] == '-') && !(at > 0 && spec[at - 1] == 'e');
        if (at < spec.size() && !joins) continue;
        double term = 0;
        if (!soxTerm(spec.substr(begin, at - begin), term)) return false;
        samples += sign * term;
        if (joins) sign = spec[at] == '+' ? 1 : -1;
        begin = at + 1;
    }
    return true;
}

// Why sox would make the sound of these synthesis arguments for ever; empty when it would not. Each
// effects chain (they are joined by ':') reads the null input, which never ends: its first synth
// takes its length from there when it has none or one of 0, and a later synth from the one before.
std::string endlessSynth(const std::vector<std::string>& words) {
    int chain = 1;
    bool seen = false;  // the chain's first synth
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i] == ":") {
            ++chain;
            seen = false;
            continue;
        }
        if (words[i] == "restart") return "restart makes sox play the effects again and again for ever";
        if (seen || strcasecmp(words[i].c_str(), "synth") != 0) continue;
        seen = true;
        const std::string synth = chain == 1 ? "synth" : "the synth after ':' number " + std::to_string(chain - 1);
        const std::string advice = ": sox would make its sound for ever (give one, as in 'synth 0.3 sine 440')";
        size_t at = i + 1;
        while (at < words.size() && (words[at] == "-n" || words[at] == "-j")) at += words[at] == "-j" ? 2 : 1;
        // sox takes a length only where a number starts; "-0" is no length.
        const std::string length = at < words.size() ? words[at] : std::string();
        if (length.empty() || !(std::isdigit(static_cast<unsigned char>(length[0])) || length[0] == '.')) {
            return synth + " has no length" + advice;
        }
        double samples = 0;
        if (soxLength(length, samples) && samples < 0.5) {
            return synth + " has the length " + length + (samples > 0 ? ", less than half a sample," : ",") +
                   " which sox takes as no length" + advice;
        }
    }
    return std::string();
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

// "10 minutes", "1 second", "0.3 seconds".
std::string duration(std::chrono::milliseconds span) {
    const long long ms = span.count();
    auto count = [](long long n, const char* unit) { return std::to_string(n) + " " + unit + (n == 1 ? "" : "s"); };
    if (ms >= 60000 && ms % 60000 == 0) return count(ms / 60000, "minute");
    if (ms % 1000 == 0) return count(ms / 1000, "second");
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return std::to_string(ms / 1000) + "." + fraction + " seconds";
}

// The bytes of the program's files: its WAV file of tools.maxSeconds of sound.
int64_t sizeLimit(const ClipTools& tools) { return int64_t(tools.maxSeconds) * kClipSampleRate * 2 + kWavHeaderRoom; }

// folder: the program's own, where it writes its WAV file; empty for a run that writes none.
ProgramLimits limitsOf(const ClipTools& tools, const std::string& folder) {
    ProgramLimits limits;
    limits.folder = folder;
    limits.folderSize = folder.empty() ? -1 : sizeLimit(tools);
    limits.time = tools.timeLimit;
    return limits;
}

// Why a run failed; a limit it passed is named with what it is.
std::string runFailure(const std::vector<std::string>& argv, const ProgramRun& run, const ClipTools& tools) {
    if (run.timedOut) {
        return argv[0] + " ran for more than " + duration(tools.timeLimit) +
               ", the time limit for making one clip, and was stopped";
    }
    if (run.tooLarge) {
        return argv[0] + " wrote more than " + std::to_string(sizeLimit(tools)) +
               " bytes, the size limit for one clip's sound (" + duration(std::chrono::seconds(tools.maxSeconds)) +
               " of " + std::to_string(kClipSampleRate) + " Hz mono 16-bit audio), and was stopped";
    }
    return describeFailure(argv, run);
}

// The program's own account of its version, also checking that it is there at all.
bool programVersion(const std::string& program, ClipMaker maker, const std::string& firstUse, const ClipTools& tools,
                    std::string& version, std::string& error) {
    const std::vector<std::string> argv{program, "--version"};
    const ProgramRun run = runProgram(argv, limitsOf(tools, std::string()));
    const Maker m = makerOf(maker);
    if (run.notFound) {
        error = firstUse + ": " + program + " is not installed; it is needed " + m.needs +
                " (install the Debian package " + m.package + ", as scripts/setup does)";
        return false;
    }
    if (!run.started || run.exitStatus != 0) {
        error = firstUse + ": " + runFailure(argv, run, tools);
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
    const ClipTools* tools = nullptr;
    std::string program;
    std::string key;
    std::string error;
};

// Runs the program into a WAV file in a folder of its own (where everything it writes is counted
// against the size limit) and encodes what it wrote.
bool makeClip(const ClipJob& job, const std::string& folder, std::vector<uint8_t>& clip, std::string& error) {
    const std::string wav = (fs::path(folder) / "sound.wav").string();
    const std::vector<std::string> argv = argumentsFor(*job.source, job.program, wav);
    const ProgramRun run = runProgram(argv, limitsOf(*job.tools, folder));
    if (!run.started || run.exitStatus != 0 || run.tooLarge) {
        error = runFailure(argv, run, *job.tools);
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
        const fs::path folder = fs::path(scratch) / std::to_string(index);
        std::error_code ec;
        if (!fs::create_directory(folder, ec)) {
            job.error = "cannot make " + folder.string() + ": " + ec.message();
            return;
        }
        if (!makeClip(job, folder.string(), clip, job.error)) return;
        fs::remove_all(folder, ec);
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
        const std::string endless = maker == ClipMaker::Synth ? endlessSynth(splitWords(source.text)) : std::string();
        if (!endless.empty()) {
            error = where + ": " + source.name + ": " + endless;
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

    // Made before the scratch folder, so that on an interrupt the folder has gone before the process does.
    const ProgramInterrupts interrupts;
    // The versions key the cache; asking for them also finds a missing program before any work.
    std::map<ClipMaker, std::string> versions;
    for (const ClipSource& source : sources) {
        if (versions.count(source.maker)) continue;
        const std::string& program = source.maker == ClipMaker::Speech ? tools.speechProgram : tools.synthProgram;
        if (!programVersion(program, source.maker, source.where, tools, versions[source.maker], error)) return false;
    }
    if (sources.empty()) return true;

    std::vector<ClipJob> jobs(sources.size());
    const std::string encoder = clipEncoderIdentity();
    for (size_t i = 0; i < sources.size(); ++i) {
        const ClipSource& source = sources[i];
        const bool speech = source.maker == ClipMaker::Speech;
        jobs[i].source = &source;
        jobs[i].tools = &tools;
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
        for (size_t i; !ProgramInterrupts::caught() && (i = next.fetch_add(1)) < jobs.size();) {
            runJob(jobs[i], i, cache, scratch.path(), audioFolder);
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    if (ProgramInterrupts::caught()) {
        error = "interrupted";
        return false;
    }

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
