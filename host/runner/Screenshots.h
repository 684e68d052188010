// Screenshots: asks the platform for the next finished frame and writes it as a PNG file.
#pragma once
#include "standin/HostBridge.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace runner {

// Writes the frame as an 8-bit RGB PNG (the alpha channel of a screen means nothing); false with
// the reason in error when the file cannot be written.
bool writePng(const standin::Frame& frame, const std::string& file, std::string& error);

class Screenshots {
public:
    // Installs the frame sink; uninstalls it when destroyed.
    Screenshots();
    ~Screenshots();
    Screenshots(const Screenshots&) = delete;
    Screenshots& operator=(const Screenshots&) = delete;

    // Files wanted of a given frame number, and every Nth frame into a folder.
    void planShot(uint64_t frame, const std::string& file);
    void planEvery(uint64_t interval, const std::string& folder);

    // Before the update of a frame: asks for the frame when one is planned (or requested).
    void beforeFrame(uint64_t frame);
    // A frame that is not drawn (the application is suspended): its planned files are reported as
    // not written; the periodic ones are simply left out.
    void skipFrame(uint64_t frame);
    // The run ended before this frame: planned files of it and later are reported as not written.
    void endBefore(uint64_t frame);
    // Asks for the next frame to go into file (the window's F12).
    void request(const std::string& file);
    // After an update: writes the captured frame to the files waiting for it. Returns the files
    // written; failures are added to errors.
    std::vector<std::string> afterFrame();

    bool waiting() const { return !m_waiting.empty(); }
    // Files that are still waiting (a frame that drew nothing, or a run that ended early).
    const std::vector<std::string>& waitingFiles() const { return m_waiting; }
    // Forgets the files waiting; they are reported as not written.
    void dropWaiting();

    const std::vector<std::string>& errors() const { return m_errors; }

private:
    std::multimap<uint64_t, std::string> m_planned;
    uint64_t m_interval = 0;
    std::string m_folder;
    std::vector<std::string> m_waiting;
    std::optional<standin::Frame> m_captured;
    std::vector<std::string> m_errors;
};

}  // namespace runner
