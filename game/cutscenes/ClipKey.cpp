/*
 * Stores a key followed by ".ogg", inline for keys up to kInlineKey characters and in m_long
 * beyond, so that key() and fileName() read the same bytes.
 */
#include "game/cutscenes/ClipKey.h"

#include <cstring>

namespace game::ics {

namespace {
// sizeof includes the terminator: five bytes.
constexpr char kExtension[] = ".ogg";
}

// m_keyLength counts the key only; key() reads that many characters from the front of fileName().
ClipKey::ClipKey(std::string_view key) : m_keyLength(static_cast<uint32_t>(key.size()))
{
    // A 64-character key needs 64 + 5 bytes, exactly the inline array's size.
    if (key.size() <= kInlineKey) {
        std::memcpy(m_inline, key.data(), key.size());
        // Copies the extension with its terminator, so m_inline is a complete file name; an empty
        // key leaves just ".ogg".
        std::memcpy(m_inline + key.size(), kExtension, sizeof(kExtension));
    } else {
        // Clears the inline buffer; fileName() chooses m_long because it is non-empty from here
        // on.
        m_inline[0] = '\0';
        // The reserve leaves room for the key and the four extension characters; std::string adds
        // the terminator.
        m_long.reserve(key.size() + sizeof(kExtension) - 1);
        m_long.append(key).append(kExtension);
    }
}

}  // namespace game::ics
