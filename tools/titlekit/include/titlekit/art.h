// Placeholder art: a coloured shape and the resource's name in small text, so that every sprite the
// game asks for can be named before real pictures exist.
#pragma once
#include <cstdint>
#include <string>

#include "titlekit/sprite.h"

namespace titlekit {

// A width x height picture: a rounded panel in a colour taken from the name (the same name always
// gives the same colour) with a dark outline, and the name's last path part written in a 3 x 5 pixel
// font, wrapped to the width and clipped to the height. Sides of 0 give an empty picture.
Image placeholderArt(const std::string& name, uint32_t width, uint32_t height);

// The colour placeholderArt fills with, as R, G, B.
void placeholderColour(const std::string& name, uint8_t rgb[3]);

// Figures for sprites that fly about: a bow (two loops, a knot and two tails) or a bat (a body with
// ears and scalloped wings), on a transparent ground with a dark outline and the name as in
// placeholderArt. Frames alternate between wings spread and folded, so a flutter shows.
enum class FigureShape { Bow, Bat };

// rgb: the fill colour; null takes the name's colour.
Image placeholderFigure(const std::string& name, uint32_t width, uint32_t height, FigureShape shape, unsigned frame,
                        const uint8_t* rgb);

}  // namespace titlekit
