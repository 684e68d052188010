// Text read from a file, made safe to echo in a message: a control character (an escape sequence in
// a settings key, say) would act on the terminal instead of showing. Each such byte becomes \xNN;
// so does a byte that is not part of valid UTF-8, which an 8-bit terminal may take for a control.
// Valid UTF-8 (a player name with accents) stays as it is.
#pragma once
#include <cstdio>
#include <string>

namespace standin {

inline std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char byte) {
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02x", byte);
        out += code;
    };
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead < 0x20 || lead == 0x7f) {
                escape(lead);
            } else {
                out += static_cast<char>(lead);
            }
            ++i;
            continue;
        }
        // The length of the sequence the lead byte opens, and the least code point it may encode.
        const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                            : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        unsigned long point = length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        bool valid = length != 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3Fu);
        }
        static const unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && point >= kLeast[length] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
        // U+0080 to U+009F are the C1 controls.
        if (!valid || point <= 0x9F) {
            const size_t bytes = valid ? length : 1;
            for (size_t k = 0; k < bytes; ++k) escape(static_cast<unsigned char>(text[i + k]));
            i += bytes;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    return out;
}

}  // namespace standin
