// String helpers of the emulated SDK.
#include "sdk/std.h"

#include <cstring>

int STD_StrLCpy(char* dst, const char* src, u32 size) {
    if (src == nullptr) {
        if (size > 0) {
            dst[0] = '\0';
        }
        return 0;
    }
    const size_t length = std::strlen(src);
    // Size 0 leaves no room even for the terminator: nothing is written (the plain reading would
    // compute size - 1 as 0xFFFFFFFF and copy the whole source past the end of dst).
    if (size > 0) {
        const size_t count = length < size - 1 ? length : size - 1;
        std::memcpy(dst, src, count);
        dst[count] = '\0';
    }
    return static_cast<int>(length);
}

char* cltoa(long value, char* out, int base) {
    if (base < 2 || base > 36) {
        out[0] = '\0';
        return out;
    }
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The device's long is 32 bits and callers size their buffers for it: only the low 32 bits count.
    const int32_t value32 = static_cast<int32_t>(value);
    // The magnitude is taken unsigned so that the most negative value has one.
    uint32_t magnitude = static_cast<uint32_t>(value32);
    if (value32 < 0) {
        *out++ = '-';
        magnitude = 0u - magnitude;
    }
    char reversed[32];
    int count = 0;
    do {
        reversed[count++] = kDigits[magnitude % static_cast<uint32_t>(base)];
        magnitude /= static_cast<uint32_t>(base);
    } while (magnitude > 0);
    while (count > 0) {
        *out++ = reversed[--count];
    }
    *out = '\0';
    return out;
}

char* ltoa(long value, char* out, int base) {
    return cltoa(value, out, base);
}
