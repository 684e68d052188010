// The title's spoken lines and synthesised sounds. Each source line "CLIP_NAME.ogg = <text>" becomes
// the clip CLIP_NAME.ogg: for a voice line the text is a sentence spoken by espeak-ng, for a sound it
// is sox's synthesis arguments (split on whitespace). Their WAV output is encoded by the clip writer,
// so clip lengths are the real spoken and synthesised lengths. Voice and speed are fixed, and sox runs
// in its repeatable mode, so the same sources give the same bytes.
#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace titlekit {

enum class ClipMaker { Speech, Synth };

struct ClipSource {
    ClipMaker maker = ClipMaker::Speech;
    std::string name;   // "CLIP_NAME.ogg"
    std::string text;   // the sentence, or the synthesis arguments
    std::string where;  // "lines/home.txt:12", for messages
};

// Appends the clip lines of one source file, named file in messages. Blank lines and lines whose first
// character that is not a space is '#' are skipped; a '#' later on a line is part of the text. False
// (with "file:line: reason") for a line without " = ", an empty text, a name that is not a plain
// file name ending in ".ogg", or synthesis arguments that would make sox's sound endless: the first
// synth of an effects chain without a length, or with one that sox takes as 0 ("0", "0:00", "0s"),
// or a "restart".
bool parseClipSources(const std::string& text, const std::string& file, ClipMaker maker,
                      std::vector<ClipSource>& out, std::string& error);

// How much one clip's program may make, and for how long it may run. Ten minutes of sound is more
// than any voice line, effect or tune of a title needs; two minutes makes that much even on a slow
// machine under the sanitizers. A program that passes either is stopped, and the build fails.
constexpr int kClipMaxSeconds = 600;
constexpr std::chrono::milliseconds kClipTimeLimit{120 * 1000};

struct ClipTools {
    std::string speechProgram = "espeak-ng";
    std::string synthProgram = "sox";
    std::string cacheFolder;  // encoded clips kept by what made them; empty: no cache
    // The limits; only the tests lower them, to stay fast. The program's WAV file may hold this many
    // seconds of the clips' 22050 Hz mono 16-bit sound.
    int maxSeconds = kClipMaxSeconds;
    std::chrono::milliseconds timeLimit = kClipTimeLimit;
};

// Makes every clip into audioFolder (which must exist), running up to four programs at once (fewer on a
// smaller machine). A clip found in the cache, keyed by the
// program's version, the fixed settings, the encoder and the text, is not made again. False with the
// reason, naming the source line, for a clip name made twice, a program that is not installed or
// fails, a program that writes more sound than tools.maxSeconds or runs longer than tools.timeLimit,
// or audio that is not 22050 Hz mono. Interrupted (see ProgramInterrupts), it kills the programs,
// removes its temporary files and ends the process by the signal.
bool makeClips(const std::vector<ClipSource>& sources, const std::string& audioFolder, const ClipTools& tools,
               std::string& error);

}  // namespace titlekit
