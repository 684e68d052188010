/*
 * Draws a panel frame from up to nine sprite sections, a base plus four edges and four corners,
 * each found as the resource name plus a suffix. setResource rebuilds the section children, and
 * every resource or box change runs setPositions, which lays the sections around the box or inside
 * it depending on m_innerBorder. Positions are worked in 20.12 fixed point, with section sizes
 * floored to whole pixels. Colour, opacity and z override are passed on to the sections, and JSON
 * data can set resource, inner-border mode, box and colour.
 */
#include "dslib/ui/NewBorderPanel.h"

#include <cstdint>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/json/JsonValue.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslibi/dslibi.h"
#include "PanelCommon.h"

namespace dslib {

// Passed to each new section as its third constructor argument; when set, setResource also moves
// each frame's pivot to its box's top-left corner.
bool NewBorderPanel::ms_useProperties = false;

// Indexed by section; the base uses the bare resource name.
char const* const NewBorderPanel::ms_sectionSuffixes[SECTION_COUNT] = {
    "", "_top", "_bottom", "_left", "_right", "_tl", "_tr", "_bl", "_br",
};

namespace {

// JSON members are matched by the hash of their name, computed once at start-up.
int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const KEY_RESOURCE = key("resource");
int const KEY_HAS_INNER_BORDER = key("hasInnerBorder");
int const KEY_BOUNDING_BOX = key("boundingBox");
int const KEY_COLOR = key("color");

// 20.12 sums wrap like the device instead of overflowing.
int plus(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int sub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
// Drops the 12 fraction bits: 0x1800 (1.5) gives 1.
int px(int v) { return v >> 12; }
// Shifted as unsigned so a negative pixel count still scales by 4096: -8 gives -0x8000.
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

// A section's whole-pixel size; a missing section counts as 0 by 0.
struct Size {
    int w = 0;
    int h = 0;
    int d = 0;
};

// Each bound is floored before subtracting, so a box from 0.5 to 10.25 pixels counts as 10 wide.
Size sizeOf(NewSpriteObject* section) {
    Size size;
    if (section != nullptr) {
        basic_sBox<int> const& box = section->getBoundingBox();
        size.w = px(box.maxX) - px(box.minX);
        size.h = px(box.maxY) - px(box.minY);
        size.d = px(box.maxZ) - px(box.minZ);
    }
    return size;
}

void place(NewSpriteObject* section, int x, int y, int z) {
    if (section != nullptr) {
        section->setPosition(basic_sVector<int>(x, y, z));
    }
}

// A size of 0 keeps the frame's own width or height.
void stretch(NewSpriteObject* section, int w, int h, int d) {
    // Only the sprite's size changes; the section's position and box stay as they are.
    BillboardNewSprite* sprite = section != nullptr ? section->getSprite() : nullptr;
    if (sprite != nullptr) {
        sprite->m_size = basic_sVector<int>(w, h, d);
    }
}

// An edge or base of a positive length is stretched to it, placed and shown; otherwise hidden.
void fit(NewSpriteObject* section, bool fits, int w, int h, int x, int y, int z) {
    if (section == nullptr) {
        return;
    }
    if (!fits) {
        section->setVisible(false);
        return;
    }
    stretch(section, w, h, 0);
    place(section, x, y, z);
    section->setVisible(true);
}

}  // namespace

NewBorderPanel::NewBorderPanel(unsigned id, std::string const& resource)
    : Panel(id, nullptr, 0), m_resourceName(resource) {
    // An empty name builds no sections, leaving the panel bare until setResource is called.
    if (!resource.empty()) {
        setResource(resource);
    }
    m_flags |= FLAG_NOT_QUEUED;
}

NewBorderPanel::~NewBorderPanel() { deleteSections(); }

bool NewBorderPanel::instanceOf(unsigned id) const { return id == CLASS_BORDER_PANEL || Panel::instanceOf(id); }

ResourceRef<ResourceData, 0> const& NewBorderPanel::getSectionResource(Section section) const {
    static ResourceRef<ResourceData, 0> const none;
    // An out-of-range section gets a shared empty reference instead of reading past the array.
    return section < SECTION_COUNT ? m_resources[section] : none;
}

// Taken out of the children directly: a derived panel that sends added children elsewhere must not
// redirect the removal and leave a dead section behind.
void NewBorderPanel::deleteSections() {
    for (NewSpriteObject*& section : m_sections) {
        NewSpriteObject* const dying = section;
        // The slot is cleared before removal and delete, so no entry ever points at a section
        // being destroyed.
        section = nullptr;
        if (dying != nullptr) {
            Object::remove(dying);
            delete dying;
        }
    }
}

void NewBorderPanel::setResource(std::string const& name) {
    m_resourceName = name;
    ResourceManager* manager = theDSLib.m_pResourceManager;
    bool anySection = false;
    for (unsigned i = 0; i < SECTION_COUNT; ++i) {
        m_resources[i] = manager != nullptr ? manager->getNonSafe(name + ms_sectionSuffixes[i])
                                            : ResourceRef<ResourceData, 0>();
        anySection = anySection || static_cast<bool>(m_resources[i]);
    }
    // Each section is optional; a panel with none at all is not there. It is named by its centre.
    if (!anySection && !name.empty() && manager != nullptr) {
        DSLIBI_ReportMissingData(DSLIBI_DATA_RESOURCE, name.c_str(), "not found (nor any border section)");
    }
    // Old sections go only after all lookups, and the set is rebuilt from scratch, so a section
    // the new resource lacks disappears.
    deleteSections();
    for (unsigned i = 0; i < SECTION_COUNT; ++i) {
        if (!m_resources[i]) {
            continue;
        }
        auto* section = new NewSpriteObject(m_resources[i], NewSpriteObject::TYPE_BILLBOARD, ms_useProperties);
        // New sections start at the panel's current opacity.
        section->setOpacity(m_opacity);
        BillboardNewSprite* sprite = section->getSprite();
        if (ms_useProperties && sprite != nullptr) {
            // The frame is drawn with its box's top-left corner at the section's position.
            basic_sBox<int> const& box = section->getBoundingBox();
            sprite->m_center = basic_sVector<int>(box.minX, box.minY, box.minZ);
        }
        m_sections[i] = section;
        Object::add(section);
    }
    // Lays the fresh sections out at once, so callers need not set the box again.
    setPositions();
}

void NewBorderPanel::setBoundingBox(basic_sBox<int> const& box) {
    Object::setBoundingBox(box);
    setPositions();
}

void NewBorderPanel::setPositions() {
    // Chosen at every call, so a changed m_innerBorder shows at the next box change or resource
    // load.
    if (m_innerBorder) {
        layOutInside();
    } else {
        layOutOutside();
    }
}

// Frames the box from outside: corners sit diagonally off the box's corners and edges run along
// its sides at full width or height. Example: a box from (16,16) to (116,66) pixels with an 8 by 8
// top-left corner puts that corner at (8,8) and stretches the top edge, starting at x 16, to 100
// pixels and the left edge, starting at y 16, to 50.
void NewBorderPanel::layOutOutside() {
    basic_sBox<int> const p = getBoundingBox();
    int const width = px(p.maxX) - px(p.minX);
    int const height = px(p.maxY) - px(p.minY);
    NewSpriteObject* const* sections = m_sections;

    Size s = sizeOf(sections[SECTION_TOP_LEFT]);
    // This corner and the bottom-right one keep the box's fraction bits and depth; the other
    // corners and the edges snap to whole pixels at depth 0.
    place(sections[SECTION_TOP_LEFT], sub(p.minX, fx(s.w)), sub(p.minY, fx(s.h)), sub(p.minZ, fx(s.d)));
    s = sizeOf(sections[SECTION_TOP_RIGHT]);
    place(sections[SECTION_TOP_RIGHT], fx(px(p.maxX)), fx(px(p.minY) - s.h), 0);
    place(sections[SECTION_BOTTOM_RIGHT], p.maxX, p.maxY, p.maxZ);
    s = sizeOf(sections[SECTION_BOTTOM_LEFT]);
    place(sections[SECTION_BOTTOM_LEFT], fx(px(p.minX) - s.w), fx(px(p.maxY)), 0);

    s = sizeOf(sections[SECTION_TOP]);
    place(sections[SECTION_TOP], fx(px(p.minX)), fx(px(p.minY) - s.h), 0);
    stretch(sections[SECTION_TOP], fx(width), 0, 0);
    place(sections[SECTION_BOTTOM], fx(px(p.minX)), fx(px(p.maxY)), 0);
    stretch(sections[SECTION_BOTTOM], fx(width), 0, 0);
    s = sizeOf(sections[SECTION_LEFT]);
    place(sections[SECTION_LEFT], fx(px(p.minX) - s.w), fx(px(p.minY)), 0);
    stretch(sections[SECTION_LEFT], 0, fx(height), 0);
    place(sections[SECTION_RIGHT], fx(px(p.maxX)), fx(px(p.minY)), 0);
    stretch(sections[SECTION_RIGHT], 0, fx(height), 0);

    // The base covers the box itself, stretched to its exact fixed-point size rather than whole
    // pixels.
    place(sections[SECTION_BASE], p.minX, p.minY, p.minZ);
    stretch(sections[SECTION_BASE], sub(p.maxX, p.minX), sub(p.maxY, p.minY), sub(p.maxZ, p.minZ));

    // Around the box every section has room. Shown again here: an inner layout run before (setResource
    // lays out on the box it finds, often still empty) may have hidden edges and base for good.
    for (NewSpriteObject* section : m_sections) {
        if (section != nullptr) {
            section->setVisible(true);
        }
    }
}

// Frames the box from inside: corners sit in its corners and each edge spans what the corners at
// its ends leave. Example: a 100 by 50 pixel box with 8 by 8 corners gives top and bottom lengths
// of 100-8-8 = 84 and left and right lengths of 50-8-8 = 34; a length of 0 or less hides that
// edge.
void NewBorderPanel::layOutInside() {
    basic_sBox<int> const p = getBoundingBox();
    int const width = px(p.maxX) - px(p.minX);
    int const height = px(p.maxY) - px(p.minY);
    NewSpriteObject* const* sections = m_sections;

    // The corners, each shortening the edges it touches.
    Size const tl = sizeOf(sections[SECTION_TOP_LEFT]);
    place(sections[SECTION_TOP_LEFT], p.minX, p.minY, p.minZ);
    int topLength = width - tl.w;
    int leftLength = height - tl.h;
    Size const tr = sizeOf(sections[SECTION_TOP_RIGHT]);
    place(sections[SECTION_TOP_RIGHT], fx(px(p.maxX) - tr.w), fx(px(p.minY)), 0);
    topLength -= tr.w;
    int rightLength = height - tr.h;
    Size const br = sizeOf(sections[SECTION_BOTTOM_RIGHT]);
    place(sections[SECTION_BOTTOM_RIGHT], sub(p.maxX, fx(br.w)), sub(p.maxY, fx(br.h)), sub(p.maxZ, fx(br.d)));
    int bottomLength = width - br.w;
    rightLength -= br.h;
    Size const bl = sizeOf(sections[SECTION_BOTTOM_LEFT]);
    place(sections[SECTION_BOTTOM_LEFT], fx(px(p.minX)), fx(px(p.maxY) - bl.h), 0);
    bottomLength -= bl.w;
    leftLength -= bl.h;

    // The top edge, like the base, is placed from the raw box corner, keeping fraction bits and
    // depth, while bottom, left and right snap to whole pixels at depth 0.
    fit(sections[SECTION_TOP], topLength > 0, fx(topLength), 0, plus(p.minX, fx(tl.w)), p.minY, p.minZ);
    // The bottom and right edges are offset by their own frame height or width, so they sit flush
    // against the box's bottom and right sides.
    fit(sections[SECTION_BOTTOM], bottomLength > 0, fx(bottomLength), 0, fx(px(p.minX) + bl.w),
        fx(px(p.maxY) - sizeOf(sections[SECTION_BOTTOM]).h), 0);
    fit(sections[SECTION_LEFT], leftLength > 0, 0, fx(leftLength), fx(px(p.minX)), fx(px(p.minY) + tl.h), 0);
    fit(sections[SECTION_RIGHT], rightLength > 0, 0, fx(rightLength),
        fx(px(p.maxX) - sizeOf(sections[SECTION_RIGHT]).w), fx(px(p.minY) + tr.h), 0);
    // The base takes the top and left lengths, also when the other corners differ in size.
    fit(sections[SECTION_BASE], topLength > 0 && leftLength > 0, fx(topLength), fx(leftLength),
        plus(p.minX, fx(tl.w)), plus(p.minY, fx(tl.h)), p.minZ);
}

void NewBorderPanel::setColor(unsigned short color) {
    Object::setColor(color);
    // Only sections that exist now are recoloured.
    for (NewSpriteObject* section : m_sections) {
        if (section != nullptr) {
            section->setColor(color);
        }
    }
}

void NewBorderPanel::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    for (NewSpriteObject* section : m_sections) {
        if (section != nullptr) {
            section->setOpacity(opacity);
        }
    }
}

// The override is handed only to the sections; the panel's own Object state is left alone.
void NewBorderPanel::setZOverride(int z) {
    for (NewSpriteObject* section : m_sections) {
        if (section != nullptr) {
            section->setZOverride(z);
        }
    }
}

bool NewBorderPanel::assignFromJsonData(Json::JsonValue const* value) {
    // Applies nothing when the base component rejects the data.
    if (!Component::assignFromJsonData(value)) {
        return false;
    }
    JsonPasses const passes(*this, value);
    // Within each pass the resource is loaded before the box, so the layout setBoundingBox runs
    // already uses the new sections and inner-border mode, and colour comes last so it reaches
    // those sections.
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
