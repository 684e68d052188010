// A line's or sound's key as a sequencer segment keeps it, with the clip's file name beside it. A
// scene queues lines every few seconds, and a key on the heap cost an allocation per line and
// another for its file name each time it started; keys fit inline (a title's are under 40
// characters), and only a longer one goes to the heap.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game::ics {

class ClipKey {
public:
    static constexpr std::size_t kInlineKey = 64;

    explicit ClipKey(std::string_view key);
    ClipKey(ClipKey const&) = delete;
    ClipKey& operator=(ClipKey const&) = delete;

    // The key, without the extension.
    std::string_view key() const { return std::string_view(fileName(), m_keyLength); }
    // The key with ".ogg", as the sound channel takes it.
    char const* fileName() const { return m_long.empty() ? m_inline : m_long.c_str(); }
    bool empty() const { return m_keyLength == 0; }

    operator std::string() const { return std::string(key()); }
    bool operator==(std::string_view other) const { return key() == other; }
    bool operator!=(std::string_view other) const { return key() != other; }

private:
    char m_inline[kInlineKey + sizeof(".ogg")];
    std::string m_long;  // key and extension, only for a key longer than the inline room
    uint32_t m_keyLength;
};

}  // namespace game::ics
