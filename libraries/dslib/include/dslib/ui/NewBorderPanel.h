// A panel framed by nine sprite sections named after its resource R: the base R for the middle, the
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
    enum Section {
        SECTION_BASE = 0,
        SECTION_TOP,
        SECTION_BOTTOM,
        SECTION_LEFT,
        SECTION_RIGHT,
        SECTION_TOP_LEFT,
        SECTION_TOP_RIGHT,
        SECTION_BOTTOM_LEFT,
        SECTION_BOTTOM_RIGHT,
        SECTION_COUNT,
    };

    // The name suffix of each section, in section order.
    static char const* const ms_sectionSuffixes[SECTION_COUNT];

    // An empty name builds no sections: the panel is then an invisible container.
    NewBorderPanel(unsigned id, std::string const& resource);
    ~NewBorderPanel() override;

    bool instanceOf(unsigned id) const override;
    bool assignFromJsonData(Json::JsonValue const* value) override;
    // Stores the box, then lays the sections out on it.
    void setBoundingBox(basic_sBox<int> const& box) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;

    // Looks the nine sections up (a name nothing provides gives no section), builds them anew and lays
    // them out.
    void setResource(std::string const& name);
    std::string getResource() const { return m_resourceName; }
    void setPositions();
    void setZOverride(int z);

    bool hasInnerBorder() const { return m_innerBorder; }
    NewSpriteObject* getSection(Section section) const {
        return section < SECTION_COUNT ? m_sections[section] : nullptr;
    }
    ResourceRef<ResourceData, 0> const& getSectionResource(Section section) const;

    // Whether the sections are built with their sprite parameters and drawn from their box's top-left
    // corner; false until start-up sets it.
    static bool ms_useProperties;

protected:
    ResourceRef<ResourceData, 0> m_resources[SECTION_COUNT];
    NewSpriteObject* m_sections[SECTION_COUNT] = {};  // owned children
    std::string m_resourceName;
    bool m_innerBorder = true;

private:
    void deleteSections();
    void layOutOutside();
    void layOutInside();
};

}  // namespace dslib
