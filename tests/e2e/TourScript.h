// The sample title's tour (sample-title/tour.input) and its other scripts, read with the host's own
// input-script reader so that the tests and the host agree on every frame, relative or absolute.
#pragma once
#include <string>

namespace e2e {

// The tour file.
std::string tourFile();

// The party-time script (sample-title/party.input), written in blocks like the tour.
std::string partyFile();

// The frame of the first event of the block whose heading ("# --- <heading>") starts with the text, in
// the tour or another script; a test failure and 0 when there is none.
int tourBlockFrame(const std::string& heading, const std::string& file = tourFile());

// The frame of the first event after the block whose heading starts with the text: where the next
// block begins, or the script's last frame when the block is the last one.
int tourBlockEndFrame(const std::string& heading, const std::string& file = tourFile());

// The block's event lines as a script of their own whose first event is at the frame: a scene of the
// tour played from another start.
std::string tourBlockAt(const std::string& heading, int frame, const std::string& file = tourFile());

// The frame of the script's last event.
int tourLastFrame(const std::string& file = tourFile());

}  // namespace e2e
