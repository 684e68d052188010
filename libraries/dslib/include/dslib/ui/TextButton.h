// A button made of a caption (a sprite-set label), with or without a sprite behind it, whose caption
// colour follows the button's state. Without a sprite the button's box is the caption's text; with
// one, the box can follow the text or stay the sprite's.
#pragma once

#include <string>

#include "dslib/resource/BinaryResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/ui/CaptionedButton.h"
#include "dslib/ui/Label.h"

namespace dslib {

class TextButton : public CaptionedButton<Label> {
public:
    using FontRef = ResourceRef<BinaryResourceData, 1>;

    // Without a sprite: the caption at the button's origin, aligned by h and v, and the button's box
    // the text's size.
    TextButton(unsigned id, char const* fontName, std::wstring const& text, Label::HorAlign h, Label::VerAlign v,
               unsigned short colour);
    TextButton(unsigned id, FontRef font, std::wstring const& text, Label::HorAlign h, Label::VerAlign v,
               unsigned short colour);
    // On the sprite of resourceName: with resizeToText the box is the caption's text box (and follows
    // setText); without, the caption's area fills the sprite's box.
    TextButton(unsigned id, std::string const& resourceName, char const* fontName, bool resizeToText, bool loadParams,
               std::wstring const& text, Label::HorAlign h, Label::VerAlign v, unsigned short colour);
    TextButton(unsigned id, std::string const& resourceName, FontRef font, bool resizeToText, bool loadParams,
               std::wstring const& text, Label::HorAlign h, Label::VerAlign v, unsigned short colour);
    ~TextButton() override;

    void setText(std::wstring const& text);

    bool getResizeToText() const { return m_resizeToText; }

private:
    void setUpPlain(unsigned short colour);
    void setUpOnSprite(std::wstring const& text, Label::HorAlign h, Label::VerAlign v, unsigned short colour);

    bool m_resizeToText = false;
};

}  // namespace dslib
