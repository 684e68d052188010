// The draw gate: lets the host leave out the draws of frames nobody looks at. Under emulation a
// software renderer spends nearly all of a run's time drawing, while what the application does
// (its sounds, log and save) does not depend on what was drawn; the frames that are kept are drawn
// in full, as every frame starts from a clear.
#pragma once

namespace runner {
namespace drawgate {

// Open (the default): every draw reaches the GL driver. Closed: draw calls return at once; state,
// uploads, clears and read-backs still happen.
void setOpen(bool open);
bool isOpen();

}  // namespace drawgate
}  // namespace runner
