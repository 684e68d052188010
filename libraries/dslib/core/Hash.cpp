// The engine's name hash, alone in its file: a program outside the module (titlekit, with the JSON
// reader) links it without the start-up steps of Utils.cpp, which need the whole engine.
#include "dslib/core/Utils.h"

namespace dslib {

uint32_t generateHash(const std::string& text)
{
    return generateHash(text.data(), text.size());
}

uint32_t generateHash(const char* bytes, std::size_t n)
{
    // Kept exactly as the title's data expects: the walk runs from the terminating zero (index n)
    // down to index 1, so the first character never counts and the terminator adds one round of
    // "× 33". Member tables, cache slots and game tables are keyed on these values.
    if (n == 0) {
        return 5381u;
    }
    // Capitals count as their small letters (no branch: names mix both).
    auto folded = [bytes](std::size_t k) {
        uint32_t const c = static_cast<unsigned char>(bytes[k]);
        return c + (static_cast<uint32_t>(c - 'A' < 26u) << 5);
    };
    uint32_t h = 5381u * 33u;  // the terminator's round: its byte is 0
    std::size_t k = n - 1;
    // Four rounds at once, "× 33" spelt out: the same sum, without one long chain of products.
    for (; k >= 4; k -= 4) {
        h = h * (33u * 33u * 33u * 33u) + folded(k) * (33u * 33u * 33u) + folded(k - 1) * (33u * 33u) +
            folded(k - 2) * 33u + folded(k - 3);
    }
    for (; k >= 1; --k) {
        h = h * 33u + folded(k);
    }
    return h;
}

}  // namespace dslib
