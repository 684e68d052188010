/*
 * Finds a sprite's named parameter values by name hash and decodes them as little-endian 32-bit
 * integers. Four-integer pixel rectangles become 20.12 boxes, and per-frame entries are spread
 * into per-frame box and id lists kept in step.
 */
#include "SpriteParams.h"

#include <cstring>

#include "dslib/resource/Param.h"
#include "dslib/resource/ParamsResourceData.h"

namespace dslib {
namespace sprite_params {

uint32_t hash(char const* name) {
    // name must be non-null and NUL-terminated, since strlen gives the length that is hashed.
    return ParamsResourceData::hashName(name, static_cast<unsigned>(std::strlen(name)));
}

bool holds(Param const* param, uint32_t bytes) {
    // The size check is in bytes, so readInt at index i needs at least 4 * (i + 1).
    return param != nullptr && param->getValue() != nullptr && param->getSize() >= bytes;
}

int32_t readInt(Param const* param, unsigned index) {
    // Assembled byte by byte, so the result does not depend on host byte order or alignment: bytes
    // 01 00 00 00 read 1.
    uint8_t const* b = param->getValue() + index * 4;
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}

// The shift is done unsigned, so 2 pixels become 8192.
int fx(int32_t pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

basic_sBox<int> boxOf(Param const* param) {
    auto wrapSum = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    int32_t const x = readInt(param, 0);
    int32_t const y = readInt(param, 1);
    // The far edges are x + w and y + h, summed with wraparound before conversion: x 4 and w 10
    // give minX 16384 and maxX 57344, and z is 0 at both corners.
    return basic_sBox<int>(fx(x), fx(y), 0, fx(wrapSum(x, readInt(param, 2))), fx(wrapSum(y, readInt(param, 3))), 0);
}

std::vector<ParamsResourceData::ParamInfo> const* findList(ParamsResourceData const* params, char const* name) {
    if (params == nullptr) {
        return nullptr;
    }
    auto const it = params->getParams().find(hash(name));
    return it == params->getParams().end() ? nullptr : &it->second;
}

Param const* wholeSprite(ParamsResourceData const* params, char const* name) {
    return params != nullptr ? params->find(hash(name), WHOLE_SPRITE, WHOLE_SPRITE) : nullptr;
}

void appendFrameBoxes(ParamsResourceData const* params, char const* name, unsigned frameCount,
                      std::vector<std::vector<basic_sBox<int>>>& boxes, std::vector<std::vector<int16_t>>& ids) {
    auto const* list = findList(params, name);
    if (list == nullptr || frameCount == 0) {
        return;
    }
    // Each list is sorted by frame, then sub-index, so one walk gives every frame its boxes in order.
    for (ParamsResourceData::ParamInfo const& info : *list) {
        // A box value needs 16 bytes, which is four 32-bit integers.
        if (info.frame < 0 || static_cast<unsigned>(info.frame) >= frameCount || !holds(info.param, 16)) {
            continue;
        }
        // Resizing happens only on the first kept entry, so a name with no usable box leaves both
        // vectors untouched.
        if (boxes.size() < frameCount) {
            boxes.resize(frameCount);
            ids.resize(frameCount);
        }
        boxes[static_cast<size_t>(info.frame)].push_back(boxOf(info.param));
        ids[static_cast<size_t>(info.frame)].push_back(info.subIndex);
    }
}

}  // namespace sprite_params
}  // namespace dslib
