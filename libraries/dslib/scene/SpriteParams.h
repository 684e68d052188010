// Reading a sprite's parameters, shared by the sprite object and the sprite game object: values are
// little-endian as the record stores them, and a value shorter than its type needs counts as absent.
#pragma once

#include <cstdint>
#include <vector>

#include "dslib/core/math/Box.h"
#include "dslib/resource/ParamsResourceData.h"

namespace dslib {

namespace sprite_params {

// Frame and sub-index of the values that concern the whole sprite.
constexpr int16_t WHOLE_SPRITE = -1;

// Hashed on use: the CRC table is filled at start-up, after static initialisation.
uint32_t hash(char const* name);
bool holds(Param const* param, uint32_t bytes);
int32_t readInt(Param const* param, unsigned index);
// Whole pixels to 20.12, wrapping like the device for values out of range.
int fx(int32_t pixels);
// A box value (x, y, w, h in pixels) as the box (x, y, 0)-(x + w, y + h, 0) in 20.12.
basic_sBox<int> boxOf(Param const* param);
// The values of the name, null when it has none.
std::vector<ParamsResourceData::ParamInfo> const* findList(ParamsResourceData const* params, char const* name);
// The whole sprite's value of the name, null when not set.
Param const* wholeSprite(ParamsResourceData const* params, char const* name);
// Appends the boxes of one kind to the lists of their frames, in sub-index order, with their ids; the
// lists are sized to the frame count once a frame has a box. Entries of frames the sprite does not
// have, and values too short for a box, are skipped.
void appendFrameBoxes(ParamsResourceData const* params, char const* name, unsigned frameCount,
                      std::vector<std::vector<basic_sBox<int>>>& boxes, std::vector<std::vector<int16_t>>& ids);

}  // namespace sprite_params
}  // namespace dslib
