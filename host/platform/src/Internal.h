// Shared state between the stand-in's modules that the public interfaces do not show: what the host
// bridge hands between the frame buffer, the input modules and the application manager.
#pragma once
#include "Kelm/InputMPI.h"
#include "standin/HostBridge.h"

#include <cstdint>
#include <string>

namespace standin {
namespace detail {

// Frame-buffer bookkeeping for HostBridge.
void countClear();
void countSwap();
// True once per captureNextFrame request; clears it.
bool takeCaptureRequest();
// Hands a frame to the host's sink, when one is set.
void deliverFrame(const Frame& frame);

void setExitRequested();
void recordPushedApp(const std::string& path, const std::string& arguments);

// Delivery of host input to the queues registered now.
void deliverTouch(const Carvossa::Kelm::tTouchData& record);
void deliverButtons(const Carvossa::Kelm::tButtonData& record);
void setButtonsHeld(uint32_t held, uint32_t changed);

// Time stamp of an input record, from the stand-in's clock.
void stamp(uint32_t& seconds, uint32_t& microseconds);

// A path inside the title's folder relative to it (as the missing-data report names title files);
// any other path as it is.
std::string titleRelative(const std::string& path);

}  // namespace detail
}  // namespace standin
