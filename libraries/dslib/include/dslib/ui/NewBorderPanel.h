// A panel framed by nine sprite pieces named after its resource R: the base R for the middle, the
// edges R_top, R_bottom, R_left, R_right and the corners R_tl, R_tr, R_bl, R_br. Edges and base are
// stretched to the panel's box, corners keep their size. With an inner border (the default) the
// frame lies inside the box and the base fills what it leaves; without, the frame lies around the box
// and the base fills it. Menu roots and dialog windows are border panels.
#pragma once

#include <string>

#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/ui/Panel.h"

namespace dslib {

class NewSpriteObject;

class NewBorderPanel : public Panel {
public:
    enum Piece {
        PIECE_BASE = 0,
        PIECE_TOP,
        PIECE_BOTTOM,
        PIECE_LEFT,
        PIECE_RIGHT,
        PIECE_TOP_LEFT,
        PIECE_TOP_RIGHT,
        PIECE_BOTTOM_LEFT,
        PIECE_BOTTOM_RIGHT,
        PIECE_COUNT,
    };

    // The name suffix of each piece, in piece order.
    static char const* const ms_pieceSuffixes[PIECE_COUNT];

    // An empty name builds no pieces: the panel is then an invisible container.
    NewBorderPanel(unsigned id, std::string const& resource);
    ~NewBorderPanel() override;

    bool instanceOf(unsigned id) const override;
    bool assignFromJsonData(Json::JsonValue const* value) override;
    // Stores the box, then lays the pieces out on it.
    void setBoundingBox(basic_sBox<int> const& box) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;

    // Looks the nine pieces up (a name nothing provides gives no piece), builds them anew and lays
    // them out.
    void setResource(std::string const& name);
    std::string getResource() const { return m_resourceName; }
    void setPositions();
    void setZOverride(int z);

    bool hasInnerBorder() const { return m_innerBorder; }
    NewSpriteObject* getPiece(Piece piece) const { return piece < PIECE_COUNT ? m_pieces[piece] : nullptr; }
    ResourceRef<ResourceData, 0> const& getPieceResource(Piece piece) const;

    // Whether the pieces are built with their sprite parameters and drawn from their box's top-left
    // corner; false until start-up sets it.
    static bool ms_useProperties;

protected:
    ResourceRef<ResourceData, 0> m_resources[PIECE_COUNT];
    NewSpriteObject* m_pieces[PIECE_COUNT] = {};  // owned children
    std::string m_resourceName;
    bool m_innerBorder = true;

private:
    void deletePieces();
    void layOutOutside();
    void layOutInside();
};

}  // namespace dslib
