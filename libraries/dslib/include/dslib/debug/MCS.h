// The host-link channel system. Disabled on this platform: every channel answers false and every
// stream is one shared dummy stream.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <sstream>

namespace dslib {

class MCS {
public:
    typedef void (*Handler)(const void* data, unsigned, unsigned, unsigned, unsigned);
    typedef bool (*HookFunction)();

    MCS() = default;
    ~MCS() = default;
    MCS(const MCS&) = delete;
    MCS& operator=(const MCS&) = delete;

    bool OpenMcs(bool) { return false; }
    bool registerHandler(uint16_t channel, Handler handler, unsigned) { return false; }
    bool unregisterHandler(uint16_t channel) { return false; }
    bool isEnabled() { return false; }
    bool isConnectedToServer() { return false; }
    bool registerStream(uint16_t channel) { return false; }
    bool unregisterStream(uint16_t channel) { return false; }
    bool write(uint16_t channel, const void* data, unsigned size) { return false; }
    void cartridgeInterrupt() {}

    // Calls the vertical-blank hook and answers true when one is set.
    static bool vBlankInterrupt(void*);
    static std::istream& getInStream(uint16_t channel);
    static std::ostream& getOutStream(uint16_t channel);

    // Nothing sets these.
    static HookFunction m_spPollFn;
    static HookFunction m_spCartFn;
    static HookFunction m_spVBlankFn;
    static std::stringstream s_dummyStream;
};

// A string buffer whose text goes to one host-link channel on each synchronisation.
class MCSStringBuf : public std::stringbuf {
public:
    explicit MCSStringBuf(uint16_t channel) : m_channel(channel) {}
    ~MCSStringBuf() override;

protected:
    int sync() override;

private:
    uint16_t m_channel;
};

}  // namespace dslib
