// UTF-8 as the stand-in's files and messages check it: one decoder for every place that must tell
// well-formed text from bytes that are not.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace standin {

// Length of the valid UTF-8 sequence at text[at] (1 for an ASCII byte), or 0 when it is not one
// (overlong forms, surrogates and values above U+10FFFF are not valid). point gets its code point.
inline size_t utf8Length(const std::string& text, size_t at, uint32_t& point) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    size_t length;
    if (lead < 0x80) {
        point = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() - at < length) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (byte(at + k) & 0x3Fu);
    }
    if ((length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF))) ||
        (length == 4 && (point < 0x10000 || point > 0x10FFFF))) {
        return 0;
    }
    return length;
}

// "U+00A0": how messages name a character that they cannot show as itself.
inline std::string codePointName(uint32_t point) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string digits;
    for (; point != 0 || digits.size() < 4; point >>= 4) digits.insert(digits.begin(), kDigits[point & 0xF]);
    return "U+" + digits;
}

inline size_t utf8Length(const std::string& text, size_t at) {
    uint32_t point = 0;
    return utf8Length(text, at, point);
}

}  // namespace standin
