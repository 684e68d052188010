/*
 * Builds sticker names and paths from an id, all through appendStickerName. It appends nothing for
 * ids outside 1 to 36, so for those ids the prefixed builders give only the bare prefix.
 */
#include "game/data/StickerDefs.h"

namespace game {

const char* const StickerDefs::STICKER_BUTTON_RESOURCENAME_PREFIX = "ui/stickers/";
const char* const StickerDefs::STICKER_RESOURCENAME_PREFIX = "stickers/";

void StickerDefs::appendStickerName(unsigned id, std::string& out)
{
    if (id < kFirstSticker || id > kLastSticker) {
        return;
    }
    out.append("sticker");
    // Digits are collected lowest first and then pushed back in reverse: 36 gives '6', then '3',
    // and the result is sticker36.
    char digits[10];
    unsigned count = 0;
    do {
        digits[count++] = char('0' + id % 10);
        id /= 10;
    } while (id != 0);
    while (count > 0) {
        out.push_back(digits[--count]);
    }
}

std::string StickerDefs::getStickerName(unsigned id)
{
    std::string name;
    appendStickerName(id, name);
    return name;
}

std::string StickerDefs::getStickerButtonResourceName(unsigned id)
{
    std::string name = STICKER_BUTTON_RESOURCENAME_PREFIX;
    appendStickerName(id, name);
    return name;
}

std::string StickerDefs::getStickerResourceName(unsigned id)
{
    std::string name;
    buildStickerResourceName(id, name);
    return name;
}

void StickerDefs::buildStickerResourceName(unsigned id, std::string& out)
{
    // assign drops whatever out held before.
    out.assign(STICKER_RESOURCENAME_PREFIX);
    appendStickerName(id, out);
}

}  // namespace game
