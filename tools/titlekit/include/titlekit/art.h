// Placeholder art: a coloured shape and the resource's name in small text, so that every sprite the
// game asks for can be named before real pictures exist.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "titlekit/sprite.h"

namespace titlekit {

// A width x height picture: a rounded panel in a colour taken from the name (the same name always
// gives the same colour) with a dark outline, and the name's last path part written in a 3 x 5 pixel
// font, wrapped to the width and clipped to the height. Sides of 0 give an empty picture.
Image placeholderArt(const std::string& name, uint32_t width, uint32_t height);

// The colour placeholderArt fills with, as R, G, B.
void placeholderColour(const std::string& name, uint8_t rgb[3]);

// What a placeholder picture shows, so that a person playing the sample title can tell things apart:
// a panel (the plain picture above), a button with its label, a character figure, a pet, a bow, a
// star, an arrow, a door with its label, or a room's wall and floor. Figures, pets, bows, stars and
// arrows are drawn on a clear background with a dark outline.
enum class ArtLook { Panel, Button, Figure, Pet, Bow, Star, ArrowLeft, ArrowRight, Door, Room };

struct ArtStyle {
    ArtLook look = ArtLook::Panel;
    // A figure's build: "dress" (the default), "round", "tall", "hat", "pigtails" or "wings".
    std::string build;
    // The main colour; without one the colour comes from the name.
    bool tinted = false;
    uint8_t tint[3] = {0, 0, 0};
    // The text shown: empty shows the name's last path part (with the frame number in an animation).
    std::string label;
    // Drawn mirrored left to right: for a sprite the game shows flipped, so that its text reads right.
    bool flipped = false;
};

// The names the art line of a resource source uses for the looks ("panel", "button", "figure", "pet",
// "bow", "star", "arrow-left", "arrow-right", "door", "room") and for the figure's builds; false for
// others.
bool parseArtLook(const std::string& word, ArtLook& look);
bool isFigureBuild(const std::string& word);

// The characters of a label that the pictures' 3 x 5 font has no glyph for, each once, in the order they
// first come: it has A to Z (either case, drawn as capitals), 0 to 9 and _-./!?,:'+()&<>=, and spaces
// and tabs part words. False when the text is not UTF-8.
bool undrawnCharacters(const std::string& text, std::vector<uint32_t>& undrawn);

// Frame `frame` of `frames` of a picture in the style. The frames of an animation differ visibly: a
// figure waves and talks, a pet wags, a bow and a star pulse and turn, the other looks count.
Image placeholderArt(const std::string& name, uint32_t width, uint32_t height, const ArtStyle& style,
                     uint32_t frame, uint32_t frames);

// Figures for sprites that fly about: a bow (two loops, a knot and two tails) or a bat (a body with
// ears and scalloped wings), on a transparent ground with a dark outline and the name as in
// placeholderArt. Frames alternate between wings spread and folded, so a flutter shows.
enum class FigureShape { Bow, Bat };

// rgb: the fill colour; null takes the name's colour.
Image placeholderFigure(const std::string& name, uint32_t width, uint32_t height, FigureShape shape, unsigned frame,
                        const uint8_t* rgb);

}  // namespace titlekit
