// The container widget of the JSON menus: a component that may show one sprite resource as its
// background, holds other widgets as children, can size its box to its children (auto-fit) and can
// hide children that leave its box (clip). It draws nothing itself; its sprite and children draw.
#pragma once

#include <string>

#include "dslib/ui/Component.h"

namespace dslib {

class NewSpriteObject;

class NewPanel : public Component {
public:
    // An empty resource name gives a panel without a sprite.
    NewPanel(unsigned id, std::string const& resource, bool loadParams);
    ~NewPanel() override;

    bool instanceOf(unsigned id) const override;
    bool assignFromJsonData(Json::JsonValue const* value) override;
    void add(Object* child) override;
    void remove(Object* child) override;
    bool isChildVisible(Object const* child) const override;
    basic_sBox<int> getAbsBoundingBox() const override;
    basic_sBox<int> const& getBoundingBox() const override;
    basic_sVector<int> const& getScale() const override;
    void setScale(basic_sVector<int> const& scale) override;
    void setColor(unsigned short color) override;
    void setOpacity(int opacity) override;
    std::string toString() const override;

    // Replaces the sprite (none for an empty name) and clears clip and auto-fit again.
    virtual void setResourceName(std::string const& name, bool loadParams);

    // The box holding every child, from (0, 0, 0); whole pixels.
    basic_sBox<int> getMaxBoundingBox() const;

    NewSpriteObject* getSprite() const { return m_pSprite; }
    std::string const& getResourceName() const { return m_resourceName; }
    bool getClip() const { return m_clip; }
    bool getAutoFit() const { return m_autoFit; }

protected:
    void init();

    NewSpriteObject* m_pSprite = nullptr;  // owned, and one of the children
    std::string m_resourceName;
    bool m_clip = false;
    bool m_autoFit = false;

private:
    void createSprite(bool loadParams);
};

}  // namespace dslib
