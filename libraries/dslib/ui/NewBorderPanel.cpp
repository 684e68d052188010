#include "dslib/ui/NewBorderPanel.h"

#include <cstdint>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/json/JsonValue.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "PanelCommon.h"

namespace dslib {

bool NewBorderPanel::ms_useProperties = false;

char const* const NewBorderPanel::ms_pieceSuffixes[PIECE_COUNT] = {
    "", "_top", "_bottom", "_left", "_right", "_tl", "_tr", "_bl", "_br",
};

namespace {

int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const KEY_RESOURCE = key("resource");
int const KEY_HAS_INNER_BORDER = key("hasInnerBorder");
int const KEY_BOUNDING_BOX = key("boundingBox");
int const KEY_COLOR = key("color");

// 20.12 sums wrap like the device instead of overflowing.
int plus(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int sub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int px(int v) { return v >> 12; }
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

// A piece's whole-pixel size; a missing piece counts as 0 by 0.
struct Size {
    int w = 0;
    int h = 0;
    int d = 0;
};

Size sizeOf(NewSpriteObject* piece) {
    Size size;
    if (piece != nullptr) {
        basic_sBox<int> const& box = piece->getBoundingBox();
        size.w = px(box.maxX) - px(box.minX);
        size.h = px(box.maxY) - px(box.minY);
        size.d = px(box.maxZ) - px(box.minZ);
    }
    return size;
}

void place(NewSpriteObject* piece, int x, int y, int z) {
    if (piece != nullptr) {
        piece->setPosition(basic_sVector<int>(x, y, z));
    }
}

// A size of 0 keeps the frame's own width or height.
void stretch(NewSpriteObject* piece, int w, int h, int d) {
    BillboardNewSprite* sprite = piece != nullptr ? piece->getSprite() : nullptr;
    if (sprite != nullptr) {
        sprite->m_size = basic_sVector<int>(w, h, d);
    }
}

// An edge or base of a positive length is stretched to it, placed and shown; otherwise hidden.
void fit(NewSpriteObject* piece, bool fits, int w, int h, int x, int y, int z) {
    if (piece == nullptr) {
        return;
    }
    if (!fits) {
        piece->setVisible(false);
        return;
    }
    stretch(piece, w, h, 0);
    place(piece, x, y, z);
    piece->setVisible(true);
}

}  // namespace

NewBorderPanel::NewBorderPanel(unsigned id, std::string const& resource)
    : Panel(id, nullptr, 0), m_resourceName(resource) {
    if (!resource.empty()) {
        setResource(resource);
    }
    m_flags |= FLAG_NOT_QUEUED;
}

NewBorderPanel::~NewBorderPanel() { deletePieces(); }

bool NewBorderPanel::instanceOf(unsigned id) const { return id == CLASS_BORDER_PANEL || Panel::instanceOf(id); }

ResourceRef<ResourceData, 0> const& NewBorderPanel::getPieceResource(Piece piece) const {
    static ResourceRef<ResourceData, 0> const none;
    return piece < PIECE_COUNT ? m_resources[piece] : none;
}

// Taken out of the children directly: a derived panel that sends added children elsewhere must not
// redirect the removal and leave a dead piece behind.
void NewBorderPanel::deletePieces() {
    for (NewSpriteObject*& piece : m_pieces) {
        NewSpriteObject* const dying = piece;
        piece = nullptr;
        if (dying != nullptr) {
            Object::remove(dying);
            delete dying;
        }
    }
}

void NewBorderPanel::setResource(std::string const& name) {
    m_resourceName = name;
    ResourceManager* manager = theDSLib.m_pResourceManager;
    for (unsigned i = 0; i < PIECE_COUNT; ++i) {
        m_resources[i] = manager != nullptr ? manager->getNonSafe(name + ms_pieceSuffixes[i])
                                            : ResourceRef<ResourceData, 0>();
    }
    deletePieces();
    for (unsigned i = 0; i < PIECE_COUNT; ++i) {
        if (!m_resources[i]) {
            continue;
        }
        auto* piece = new NewSpriteObject(m_resources[i], NewSpriteObject::TYPE_BILLBOARD, ms_useProperties);
        piece->setOpacity(m_opacity);
        BillboardNewSprite* sprite = piece->getSprite();
        if (ms_useProperties && sprite != nullptr) {
            // The frame is drawn with its box's top-left corner at the piece's position.
            basic_sBox<int> const& box = piece->getBoundingBox();
            sprite->m_center = basic_sVector<int>(box.minX, box.minY, box.minZ);
        }
        m_pieces[i] = piece;
        Object::add(piece);
    }
    setPositions();
}

void NewBorderPanel::setBoundingBox(basic_sBox<int> const& box) {
    Object::setBoundingBox(box);
    setPositions();
}

void NewBorderPanel::setPositions() {
    if (m_innerBorder) {
        layOutInside();
    } else {
        layOutOutside();
    }
}

void NewBorderPanel::layOutOutside() {
    basic_sBox<int> const p = getBoundingBox();
    int const width = px(p.maxX) - px(p.minX);
    int const height = px(p.maxY) - px(p.minY);
    NewSpriteObject* const* pieces = m_pieces;

    Size s = sizeOf(pieces[PIECE_TOP_LEFT]);
    place(pieces[PIECE_TOP_LEFT], sub(p.minX, fx(s.w)), sub(p.minY, fx(s.h)), sub(p.minZ, fx(s.d)));
    s = sizeOf(pieces[PIECE_TOP_RIGHT]);
    place(pieces[PIECE_TOP_RIGHT], fx(px(p.maxX)), fx(px(p.minY) - s.h), 0);
    place(pieces[PIECE_BOTTOM_RIGHT], p.maxX, p.maxY, p.maxZ);
    s = sizeOf(pieces[PIECE_BOTTOM_LEFT]);
    place(pieces[PIECE_BOTTOM_LEFT], fx(px(p.minX) - s.w), fx(px(p.maxY)), 0);

    s = sizeOf(pieces[PIECE_TOP]);
    place(pieces[PIECE_TOP], fx(px(p.minX)), fx(px(p.minY) - s.h), 0);
    stretch(pieces[PIECE_TOP], fx(width), 0, 0);
    place(pieces[PIECE_BOTTOM], fx(px(p.minX)), fx(px(p.maxY)), 0);
    stretch(pieces[PIECE_BOTTOM], fx(width), 0, 0);
    s = sizeOf(pieces[PIECE_LEFT]);
    place(pieces[PIECE_LEFT], fx(px(p.minX) - s.w), fx(px(p.minY)), 0);
    stretch(pieces[PIECE_LEFT], 0, fx(height), 0);
    place(pieces[PIECE_RIGHT], fx(px(p.maxX)), fx(px(p.minY)), 0);
    stretch(pieces[PIECE_RIGHT], 0, fx(height), 0);

    place(pieces[PIECE_BASE], p.minX, p.minY, p.minZ);
    stretch(pieces[PIECE_BASE], sub(p.maxX, p.minX), sub(p.maxY, p.minY), sub(p.maxZ, p.minZ));
}

void NewBorderPanel::layOutInside() {
    basic_sBox<int> const p = getBoundingBox();
    int const width = px(p.maxX) - px(p.minX);
    int const height = px(p.maxY) - px(p.minY);
    NewSpriteObject* const* pieces = m_pieces;

    // The corners, each shortening the edges it touches.
    Size const tl = sizeOf(pieces[PIECE_TOP_LEFT]);
    place(pieces[PIECE_TOP_LEFT], p.minX, p.minY, p.minZ);
    int topLength = width - tl.w;
    int leftLength = height - tl.h;
    Size const tr = sizeOf(pieces[PIECE_TOP_RIGHT]);
    place(pieces[PIECE_TOP_RIGHT], fx(px(p.maxX) - tr.w), fx(px(p.minY)), 0);
    topLength -= tr.w;
    int rightLength = height - tr.h;
    Size const br = sizeOf(pieces[PIECE_BOTTOM_RIGHT]);
    place(pieces[PIECE_BOTTOM_RIGHT], sub(p.maxX, fx(br.w)), sub(p.maxY, fx(br.h)), sub(p.maxZ, fx(br.d)));
    int bottomLength = width - br.w;
    rightLength -= br.h;
    Size const bl = sizeOf(pieces[PIECE_BOTTOM_LEFT]);
    place(pieces[PIECE_BOTTOM_LEFT], fx(px(p.minX)), fx(px(p.maxY) - bl.h), 0);
    bottomLength -= bl.w;
    leftLength -= bl.h;

    fit(pieces[PIECE_TOP], topLength > 0, fx(topLength), 0, plus(p.minX, fx(tl.w)), p.minY, p.minZ);
    fit(pieces[PIECE_BOTTOM], bottomLength > 0, fx(bottomLength), 0, fx(px(p.minX) + bl.w),
        fx(px(p.maxY) - sizeOf(pieces[PIECE_BOTTOM]).h), 0);
    fit(pieces[PIECE_LEFT], leftLength > 0, 0, fx(leftLength), fx(px(p.minX)), fx(px(p.minY) + tl.h), 0);
    fit(pieces[PIECE_RIGHT], rightLength > 0, 0, fx(rightLength), fx(px(p.maxX) - sizeOf(pieces[PIECE_RIGHT]).w),
        fx(px(p.minY) + tr.h), 0);
    // The base takes the top and left lengths, also when the other corners differ in size.
    fit(pieces[PIECE_BASE], topLength > 0 && leftLength > 0, fx(topLength), fx(leftLength), plus(p.minX, fx(tl.w)),
        plus(p.minY, fx(tl.h)), p.minZ);
}

void NewBorderPanel::setColor(unsigned short color) {
    Object::setColor(color);
    for (NewSpriteObject* piece : m_pieces) {
        if (piece != nullptr) {
            piece->setColor(color);
        }
    }
}

void NewBorderPanel::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    for (NewSpriteObject* piece : m_pieces) {
        if (piece != nullptr) {
            piece->setOpacity(opacity);
        }
    }
}

void NewBorderPanel::setZOverride(int z) {
    for (NewSpriteObject* piece : m_pieces) {
        if (piece != nullptr) {
            piece->setZOverride(z);
        }
    }
}

bool NewBorderPanel::assignFromJsonData(Json::JsonValue const* value) {
    if (!Component::assignFromJsonData(value)) {
        return false;
    }
    JsonPasses const passes(*this, value);
    for (Json::JsonValue const* pass : passes) {
        Json::JsonValue const& v = *pass;
        Json::JsonValue const& resource = v.findObject(KEY_RESOURCE);
        if (!resource.isMissing()) {
            setResource(resource.asString());
        }
        // Takes effect at the next layout.
        Json::JsonValue const& inner = v.findObject(KEY_HAS_INNER_BORDER);
        if (!inner.isMissing()) {
            m_innerBorder = inner.asBool();
        }
        Json::JsonValue const& box = v.findObject(KEY_BOUNDING_BOX);
        if (!box.isMissing()) {
            setBoundingBox(panel_common::boxFromJson(box));
        }
        Json::JsonValue const& color = v.findObject(KEY_COLOR);
        if (!color.isMissing()) {
            setColor(panel_common::colorFromJson(color));
        }
    }
    return true;
}

}  // namespace dslib
