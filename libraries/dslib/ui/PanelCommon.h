// What the panel kinds (NewPanel, the sprite-set Panel and the border panel) share: the box that
// holds all children, which children count as visible, and the box and colour members of their
// JSON descriptions.
#pragma once

#include "dslib/core/math/Box.h"
#include "dslib/json/JsonValue.h"
#include "dslib/scene/Object.h"

namespace dslib {
namespace panel_common {

// From (0, 0, 0) to the largest right and bottom edge of a child (its box moved by its position),
// each cut to whole pixels and at least 0.
basic_sBox<int> childrenBox(Object::ChildList const& children);

// A visible child counts as visible; with clip, only when both corners of its box, moved by its
// position, lie inside the panel's box in whole pixels on all three axes, bounds included (a child
// that ends on the panel's edge is drawn).
bool childVisible(basic_sBox<int> const& panel, bool clip, Object const& child);

// [left, top, right, bottom] in pixels: the box (left, top, 0) to (right, bottom, 0).
basic_sBox<int> boxFromJson(Json::JsonValue const& box);

// [r, g, b]: each limited to 31 as an unsigned comparison (a negative value also becomes 31).
unsigned short colorFromJson(Json::JsonValue const& rgb);

}  // namespace panel_common
}  // namespace dslib
