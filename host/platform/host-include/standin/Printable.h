// Text read from a file, made safe to echo in a message: a control character (an escape sequence in
// a settings key, say) would act on the terminal instead of showing. Each such byte becomes \xNN;
// so does a byte that is not part of valid UTF-8, which an 8-bit terminal may take for a control.
// A character that shows as blank or as nothing (a no-break space, a zero-width space, a byte-order
// mark inside the text) becomes U+XXXX, so that a word that looks right on screen shows what it holds.
// Other valid UTF-8 (a player name with accents) stays as it is. Header-only: the data tools use it too.
#pragma once
#include "standin/Utf8.h"

#include <cstdio>
#include <string>

namespace standin {

// The spaces other than U+0020, the line and paragraph separators, and the format characters that
// draw nothing (soft hyphen, zero-width spaces and joiners, direction marks and overrides, invisible
// operators, the byte-order mark, interlinear annotation marks, tags).
inline bool invisibleCharacter(uint32_t point) {
    static const uint32_t kRanges[][2] = {
        {0x00A0, 0x00A0}, {0x00AD, 0x00AD}, {0x061C, 0x061C}, {0x1680, 0x1680}, {0x180E, 0x180E},
        {0x2000, 0x200F}, {0x2028, 0x202F}, {0x205F, 0x2064}, {0x2066, 0x206F}, {0x3000, 0x3000},
        {0xFEFF, 0xFEFF}, {0xFFF9, 0xFFFB}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    };
    for (const auto& range : kRanges) {
        if (point >= range[0] && point <= range[1]) return true;
    }
    return false;
}

// upperHex: \xAB rather than \xab, as the data tools write their escapes.
inline std::string printable(const std::string& text, bool upperHex = false) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        uint32_t point = 0;
        const size_t length = utf8Length(text, i, point);
        if (length > 0 && invisibleCharacter(point)) {
            out += codePointName(point);
            i += length;
            continue;
        }
        // C0 controls, DEL, and U+0080 to U+009F, the C1 controls.
        if (length > 0 && point >= 0x20 && (point < 0x7F || point > 0x9F)) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // A control's bytes one by one, or the first byte of what is not UTF-8.
        for (const size_t end = i + (length > 0 ? length : 1); i < end; ++i) {
            char code[5];
            std::snprintf(code, sizeof code, upperHex ? "\\x%02X" : "\\x%02x", static_cast<unsigned char>(text[i]));
            out += code;
        }
    }
    return out;
}

}  // namespace standin
