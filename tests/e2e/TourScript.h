// The sample title's tour (sample-title/tour.input), read with the host's own input-script reader so
// that the tests and the host agree on every frame, relative or absolute.
#pragma once
#include <string>

namespace e2e {

// The tour file.
std::string tourFile();

// The frame of the first event of the block whose heading ("# --- <heading>") starts with the text;
// a test failure and 0 when there is none.
int tourBlockFrame(const std::string& heading);

// The frame of the first event after the block whose heading starts with the text: where the next
// block begins, or the tour's last frame when the block is the last one.
int tourBlockEndFrame(const std::string& heading);

// The frame of the tour's last event.
int tourLastFrame();

}  // namespace e2e
