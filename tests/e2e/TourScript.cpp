#include "TourScript.h"

#include "BuildPaths.h"
#include "HostProcess.h"
#include "InputScript.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

runner::InputScript loadScript(const std::string& file) {
    runner::InputScript script;
    std::string error;
    EXPECT_TRUE(script.load(file, error)) << error;
    return script;
}

// The 1-based line of the block's heading in the script, and of the next block's heading (past the
// file's end when there is none); 0 and a test failure when there is no such block.
size_t blockLines(const std::string& heading, const std::string& file, size_t& nextHeadingLine) {
    const std::vector<std::string> lines = readLines(file);
    size_t headingLine = 0;
    nextHeadingLine = lines.size() + 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("# --- ", 0) != 0) continue;
        if (headingLine != 0) {
            nextHeadingLine = i + 1;
            break;
        }
        if (lines[i].rfind("# --- " + heading, 0) == 0) headingLine = i + 1;
    }
    if (headingLine == 0) ADD_FAILURE() << "no block '" << heading << "' in " << file;
    return headingLine;
}

// The frame of the event of the earliest line after the line; -1 when there is none. Events are
// sorted by frame, not by line.
int firstEventAfterLine(const std::string& file, size_t line) {
    const runner::InputScript script = loadScript(file);
    int found = -1;
    int foundLine = 0;
    for (const runner::InputEvent& event : script.events()) {
        if (event.line > int(line) && (found < 0 || event.line < foundLine)) {
            found = int(event.frame);
            foundLine = event.line;
        }
    }
    return found;
}

}  // namespace

std::string tourFile() { return std::string(BOWSHOP_SOURCE_DIR) + "/sample-title/tour.input"; }

std::string partyFile() { return std::string(BOWSHOP_SOURCE_DIR) + "/sample-title/party.input"; }

int tourBlockFrame(const std::string& heading, const std::string& file) {
    size_t next = 0;
    const size_t headingLine = blockLines(heading, file, next);
    if (headingLine == 0) return 0;
    const int found = firstEventAfterLine(file, headingLine);
    if (found < 0) ADD_FAILURE() << "the block '" << heading << "' has no event";
    return found < 0 ? 0 : found;
}

int tourBlockEndFrame(const std::string& heading, const std::string& file) {
    size_t next = 0;
    if (blockLines(heading, file, next) == 0) return 0;
    const int found = firstEventAfterLine(file, next);
    return found < 0 ? tourLastFrame(file) : found;
}

std::string tourBlockAt(const std::string& heading, int frame, const std::string& file) {
    size_t next = 0;
    const size_t headingLine = blockLines(heading, file, next);
    if (headingLine == 0) return std::string();
    const long shift = long(frame) - tourBlockFrame(heading, file);
    const std::vector<std::string> lines = readLines(file);
    std::string text;
    bool first = true;
    for (size_t i = headingLine; i + 1 < next && i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const size_t end = line.find_first_of(" \t", start);
        const std::string when = line.substr(start, end - start);
        const std::string rest = end == std::string::npos ? std::string() : line.substr(end);
        // The first event is placed; later relative ones follow it, absolute ones move with it.
        if (first) {
            text += std::to_string(frame) + rest + "\n";
            first = false;
        } else if (when[0] == '+') {
            text += line + "\n";
        } else {
            text += std::to_string(std::stol(when) + shift) + rest + "\n";
        }
    }
    return text;
}

int tourLastFrame(const std::string& file) {
    const runner::InputScript script = loadScript(file);
    return script.events().empty() ? 0 : int(script.events().back().frame);
}

}  // namespace e2e
