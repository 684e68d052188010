// One figure drawn as a stack of separately animated sprites, its elements, that move, tint, fade and
// change animation together. Each element remembers the parts of its resource path, so that changing
// one part (an animation suffix, a folder) swaps every element to the matching variant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/core/math/Box.h"
#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/Object.h"

namespace game::util {

// Where one element's sprite is found: the composite's base path, then these parts as they stand.
struct CSElementDescr {
    std::string subDir;
    std::string resourceName;  // empty: no element
    std::string suffix;
    int32_t priorityOffset = 0;
};

class CSElement : public dslib::NewSpriteObject {
public:
    static constexpr unsigned CLASS_ID = 1031;

    enum AnimPlayType : uint32_t { PLAY_ONCE = 0, PLAY_LOOP = 1 };
    enum AnimPlayDir : uint32_t { PLAY_FORWARD = 0, PLAY_BACKWARD = 1 };

    // Loads the sprite parameters. Not owned by any parent: elements live by their handles.
    CSElement(dslib::ResourceRef<dslib::ResourceData, 0> const& resource, Type type);
    ~CSElement() override;

    bool instanceOf(unsigned id) const override;

    std::string subDir;
    std::string resourceName;
    std::string suffix;
    int32_t priorityOffset = 0;
};

class CompositeSpriteObject : public dslib::Object {
public:
    static constexpr unsigned CLASS_ID = 1030;

    // Not owned by any parent: its creator keeps and deletes it.
    explicit CompositeSpriteObject(std::string const& basePath);
    ~CompositeSpriteObject() override;

    bool instanceOf(unsigned id) const override;
    void setPriority(int priority) override;
    void update() override;
    // Every element, in list order.
    void render() override;
    // Elements are drawn only through the composite's render, never a second time by the scene's pass.
    bool isChildVisible(dslib::Object const* child) const override;
    // Scales the elements; the composite keeps its own scale.
    void setScale(dslib::basic_sVector<int> const& scale) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    // Only a touch that begins inside an element's box touches the figure.
    bool checkTouching(dslib::InputEvent const& event, bool check) const override;
    std::string toString() const override;

    // The new element's id; 0 also when nothing was added (empty name, no resource at the path).
    uint32_t addElement(CSElementDescr const& descr);
    void setElements(std::vector<CSElementDescr> const& descrs, std::vector<uint32_t>& ids);
    void clearElements();
    Ref<CSElement> getElement(uint32_t id) const;
    bool isValidId(uint32_t id) const { return id < m_elements.size(); }
    void reserveExpectedCapacity(uint32_t count) { m_elements.reserve(count); }

    void playAnim(CSElement::AnimPlayType type, CSElement::AnimPlayDir dir);
    // Whether any element plays and is not paused.
    bool isAnimPlaying() const;
    void pauseAnim();
    void stopAnim();

    // A swap leaves an element whose new path names no resource, or names the one it shows, as it
    // was; the animation is not restarted.
    void switchElementsToVariant(std::string const& suffix);
    void switchElementsToSubDir(std::string const& subDir);
    void setElementSuffix(uint32_t id, std::string const& suffix);
    void setElementSubDir(uint32_t id, std::string const& subDir);
    // An empty name changes nothing.
    void setElementResource(uint32_t id, std::string const& resourceName);

    bool isElementAnimPlaying(uint32_t id) const;
    void pauseElementAnim(uint32_t id);
    void stopElementAnim(uint32_t id);
    void playElementAnim(uint32_t id, CSElement::AnimPlayType type, CSElement::AnimPlayDir dir);
    void setElementScale(uint32_t id, dslib::basic_sVector<int> const& scale);
    void setElementColor(uint32_t id, unsigned short color);
    void setElementOpacity(uint32_t id, int opacity);
    void setElementPriorityOffset(uint32_t id, int32_t offset);

    std::string const& getBasePath() const { return m_basePath; }
    int32_t getCharacterId() const { return m_characterId; }
    void setCharacterId(int32_t id) { m_characterId = id; }

protected:
    // Whether a new touch at that point lies inside an element's box, in list order.
    bool isPointOnElement(dslib::basic_uVector<int> const& point) const;

private:
    // Shows the resource at the path of the element's parts with that part replaced by value.
    void swapElementPart(uint32_t id, std::string CSElement::*part, std::string const& value);

    std::vector<Ref<CSElement>> m_elements;
    std::string m_basePath;
    int32_t m_characterId = 0;
};

}  // namespace game::util
