#include "TourScript.h"

#include "BuildPaths.h"
#include "HostProcess.h"
#include "InputScript.h"

#include <gtest/gtest.h>

namespace e2e {
namespace {

runner::InputScript loadTour() {
    runner::InputScript script;
    std::string error;
    EXPECT_TRUE(script.load(tourFile(), error)) << error;
    return script;
}

}  // namespace

std::string tourFile() { return std::string(BOWSHOP_SOURCE_DIR) + "/sample-title/tour.input"; }

namespace {

// The 1-based line of the block's heading in the tour, and of the next block's heading (past the
// file's end when there is none); 0 and a test failure when there is no such block.
size_t blockLines(const std::string& heading, size_t& nextHeadingLine) {
    const std::vector<std::string> lines = readLines(tourFile());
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
    if (headingLine == 0) ADD_FAILURE() << "no tour block '" << heading << "'";
    return headingLine;
}

// The frame of the event of the earliest line after the line; -1 when there is none. Events are
// sorted by frame, not by line.
int firstEventAfterLine(size_t line) {
    const runner::InputScript script = loadTour();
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

int tourBlockFrame(const std::string& heading) {
    size_t next = 0;
    const size_t headingLine = blockLines(heading, next);
    if (headingLine == 0) return 0;
    const int found = firstEventAfterLine(headingLine);
    if (found < 0) ADD_FAILURE() << "the tour block '" << heading << "' has no event";
    return found < 0 ? 0 : found;
}

int tourBlockEndFrame(const std::string& heading) {
    size_t next = 0;
    if (blockLines(heading, next) == 0) return 0;
    const int found = firstEventAfterLine(next);
    return found < 0 ? tourLastFrame() : found;
}

int tourLastFrame() {
    const runner::InputScript script = loadTour();
    return script.events().empty() ? 0 : int(script.events().back().frame);
}

}  // namespace e2e
