// The stickers of the decorating room, numbered 1 to 36.
#pragma once

#include <string>

namespace game {

class StickerDefs {
public:
    StickerDefs() = delete;

    static constexpr unsigned kFirstSticker = 1;
    static constexpr unsigned kLastSticker = 36;

    static const char* const STICKER_BUTTON_RESOURCENAME_PREFIX;
    static const char* const STICKER_RESOURCENAME_PREFIX;

    // "sticker" + the id for ids 1 to 36, else empty.
    static std::string getStickerName(unsigned id);
    // ui/stickers/sticker7; the bare prefix for an id outside 1 to 36.
    static std::string getStickerButtonResourceName(unsigned id);
    // stickers/sticker7; the bare prefix for an id outside 1 to 36.
    static std::string getStickerResourceName(unsigned id);
    // The same name written over `out`, which keeps its storage when large enough.
    static void buildStickerResourceName(unsigned id, std::string& out);
    // The longest resource name, the longest id's.
    static constexpr unsigned kLongestResourceName = 18;

private:
    // Appends what getStickerName gives.
    static void appendStickerName(unsigned id, std::string& out);
};

}  // namespace game
