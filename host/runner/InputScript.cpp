#include "InputScript.h"

#include "Kelm/InputMPI.h"
#include "standin/Printable.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace runner {

namespace K = Carvossa::Kelm;

namespace {

struct ButtonName {
    const char* name;
    uint32_t bit;
};

const ButtonName kButtons[] = {
    {"up", K::kButtonUp},     {"down", K::kButtonDown}, {"left", K::kButtonLeft},
    {"right", K::kButtonRight}, {"a", K::kButtonA},     {"b", K::kButtonB},
    {"l", K::kButtonLeftShoulder}, {"r", K::kButtonRightShoulder},
    {"menu", K::kButtonMenu}, {"hint", K::kButtonHint}, {"pause", K::kButtonPause},
};

struct KindName {
    const char* name;
    InputEvent::Kind kind;
    int arguments;  // 2: X Y, 1: a button name, 0: none
};

const KindName kKinds[] = {
    {"touch", InputEvent::Kind::Touch, 2},     {"move", InputEvent::Kind::Move, 2},
    {"release", InputEvent::Kind::Release, 2}, {"press", InputEvent::Kind::Press, 1},
    {"unpress", InputEvent::Kind::Unpress, 1}, {"suspend", InputEvent::Kind::Suspend, 0},
    {"resume", InputEvent::Kind::Resume, 0},
};

bool parseSigned(const std::string& text, long min, long max, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < min || value > max) return false;
    out = value;
    return true;
}

// Reads one line's words into event; previous is the frame of the line before (for "+N"). Returns an
// empty string on success, else what is wrong.
std::string parseLine(const std::vector<std::string>& words, uint64_t previous, InputEvent& event) {
    const bool relative = words[0][0] == '+';
    const std::string number = relative ? words[0].substr(1) : words[0];
    long frame = 0;
    if (number.empty() || number[0] == '-' || number[0] == '+' ||
        !parseSigned(number, 0, 0x7fffffffL, frame)) {
        return "'" + standin::printable(words[0]) + "' is not a frame number (F, or +N frames after the line before)";
    }
    event.frame = static_cast<uint64_t>(frame) + (relative ? previous : 0);
    if (words.size() < 2) return "an event is missing after the frame number";
    const KindName* kind = nullptr;
    for (const KindName& k : kKinds) {
        if (words[1] == k.name) kind = &k;
    }
    if (!kind) {
        return "unknown event '" + standin::printable(words[1]) +
               "' (touch, move, release, press, unpress, suspend, resume)";
    }
    event.kind = kind->kind;
    const size_t wanted = 2 + static_cast<size_t>(kind->arguments);
    if (words.size() != wanted) {
        static const char* const kForms[] = {"takes nothing more", "takes a button name", "takes X and Y"};
        static const char* const kAfter[] = {"", " after it", " after them"};
        const std::string form = std::string("'") + kind->name + "' " + kForms[kind->arguments];
        if (words.size() < wanted) return form;
        return form + ", not '" + standin::printable(words[wanted]) + "'" + kAfter[kind->arguments];
    }
    if (kind->arguments == 2) {
        long x = 0;
        long y = 0;
        if (!parseSigned(words[2], -32768, 32767, x) || !parseSigned(words[3], -32768, 32767, y)) {
            return "X and Y must be whole numbers from -32768 to 32767";
        }
        event.x = static_cast<int16_t>(x);
        event.y = static_cast<int16_t>(y);
    } else if (kind->arguments == 1) {
        event.button = buttonByName(words[2]);
        if (event.button == 0) {
            return "unknown button '" + standin::printable(words[2]) +
                   "' (up down left right a b l r menu hint pause)";
        }
    }
    return std::string();
}

}  // namespace

uint32_t buttonByName(const std::string& name) {
    for (const ButtonName& b : kButtons) {
        if (name == b.name) return b.bit;
    }
    return 0;
}

bool InputScript::load(const std::string& file, std::string& error) {
    // A folder opens as a stream that reads nothing: it would play as an empty script.
    struct stat info;
    if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = "the input script " + file + " is a folder";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const char* reason = std::strerror(errno);
        error = "cannot read the input script " + file + ": " + reason;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read the input script " + file;
        return false;
    }
    return parse(text.str(), file, error);
}

bool InputScript::parse(const std::string& text, const std::string& name, std::string& error) {
    m_events.clear();
    m_next = 0;
    // Read as UTF-8, its first line would be a frame number of NUL bytes.
    if (text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0) {
        error = "the input script " + name + " is UTF-16 text; save it as UTF-8";
        return false;
    }
    // Some editors begin a UTF-8 file with a byte-order mark.
    const bool mark = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::istringstream lines(mark ? text.substr(3) : text);
    std::string line;
    uint64_t previous = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;) words.push_back(word);
        if (words.empty()) continue;
        InputEvent event;
        const std::string problem = parseLine(words, previous, event);
        if (!problem.empty()) {
            error = name + ":" + std::to_string(number) + ": " + problem;
            return false;
        }
        // Sorted into place, a mistyped frame would move a release before its touch and leave the
        // stylus down.
        if (event.frame < previous) {
            error = name + ":" + std::to_string(number) + ": frame " + std::to_string(event.frame) +
                    " is before frame " + std::to_string(previous) + " of line " + std::to_string(m_events.back().line) +
                    "; the lines go in the order of their frames";
            return false;
        }
        event.line = number;
        previous = event.frame;
        m_events.push_back(event);
    }
    return true;
}

std::vector<InputEvent> InputScript::eventsAt(uint64_t frame) {
    std::vector<InputEvent> out;
    while (m_next < m_events.size() && m_events[m_next].frame < frame) ++m_next;
    while (m_next < m_events.size() && m_events[m_next].frame == frame) out.push_back(m_events[m_next++]);
    return out;
}

}  // namespace runner
