#include "game/data/StickerDefs.h"

namespace game {

const char* const StickerDefs::STICKER_BUTTON_RESOURCENAME_PREFIX = "ui/stickers/";
const char* const StickerDefs::STICKER_RESOURCENAME_PREFIX = "stickers/";

std::string StickerDefs::getStickerName(unsigned id)
{
    if (id < kFirstSticker || id > kLastSticker) {
        return std::string();
    }
    return "sticker" + std::to_string(id);
}

std::string StickerDefs::getStickerButtonResourceName(unsigned id)
{
    return STICKER_BUTTON_RESOURCENAME_PREFIX + getStickerName(id);
}

std::string StickerDefs::getStickerResourceName(unsigned id)
{
    return STICKER_RESOURCENAME_PREFIX + getStickerName(id);
}

}  // namespace game
