// A chain of sound clips started one after another, each once the one before has ended; the owner
// drives it once per frame. The minigames speak words and requests this way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class ClipChain {
public:
    // Once per frame: starts the next clip when the current one has ended.
    void update();
    bool isSpeaking() const;
    bool hasTriggeredAllFiles() const { return m_nextFile >= m_files.size(); }
    bool isCurHandlePlaying() const;
    void playNextFile();

    const std::vector<std::string>& getFiles() const { return m_files; }
    int32_t getHandle() const { return m_handle; }
    uint32_t getNextFile() const { return m_nextFile; }

protected:
    explicit ClipChain(unsigned char volume) : m_volume(volume) {}
    // Cuts off the clip now playing when the chain is still speaking.
    void stopSpeaking();

    std::vector<std::string> m_files;
    int32_t m_handle = -1;
    uint32_t m_nextFile = 0;

private:
    unsigned char m_volume;
};

}  // namespace game
