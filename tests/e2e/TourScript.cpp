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

}  // namespace

std::string tourFile() { return std::string(BOWSHOP_SOURCE_DIR) + "/sample-title/tour.input"; }

std::string partyFile() { return std::string(BOWSHOP_SOURCE_DIR) + "/sample-title/party.input"; }

int tourBlockFrame(const std::string& heading, const std::string& file) {
    const std::vector<std::string> lines = readLines(file);
    size_t headingLine = 0;
    for (size_t i = 0; i < lines.size() && headingLine == 0; ++i) {
        if (lines[i].rfind("# --- " + heading, 0) == 0) headingLine = i + 1;
    }
    if (headingLine == 0) {
        ADD_FAILURE() << "no tour block '" << heading << "'";
        return 0;
    }
    // The first event after the heading in the file; events are sorted by frame, not by line.
    const runner::InputScript script = loadScript(file);
    int found = -1;
    int foundLine = 0;
    for (const runner::InputEvent& event : script.events()) {
        if (event.line > int(headingLine) && (found < 0 || event.line < foundLine)) {
            found = int(event.frame);
            foundLine = event.line;
        }
    }
    if (found < 0) ADD_FAILURE() << "the tour block '" << heading << "' has no event";
    return found < 0 ? 0 : found;
}

int tourLastFrame(const std::string& file) {
    const runner::InputScript script = loadScript(file);
    return script.events().empty() ? 0 : int(script.events().back().frame);
}

}  // namespace e2e
