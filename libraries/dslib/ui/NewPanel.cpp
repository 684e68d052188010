/*
 * A component with an optional background sprite, loaded by resource name, which when present
 * supplies the panel's bounding box, absolute box and scale. The panel owns the sprite, adds it as
 * a child in init and replaces it whole when the resource name changes. With autoFit on, each add
 * or remove refits the box to the children, and with clip on, child visibility is tested against
 * the panel's box. JSON data can set the resource, colour, clipping, an explicit box or autoFit.
 */
#include "dslib/ui/NewPanel.h"

#include <algorithm>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/json/JsonValue.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"
#include "PanelCommon.h"

namespace dslib {

namespace {

int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const KEY_RESOURCE = key("resource");
int const KEY_LOAD_PARAMS = key("loadParams");
int const KEY_COLOR = key("color");
int const KEY_CLIP = key("clip");
int const KEY_BOUNDING_BOX = key("boundingBox");
int const KEY_AUTO_FIT = key("autoFit");

}  // namespace

NewPanel::NewPanel(unsigned id, std::string const& resource, bool loadParams)
    : Component(id), m_resourceName(resource) {
    // An empty resource means no sprite, and the box then comes from the panel's own field.
    if (!resource.empty()) {
        createSprite(loadParams);
    }
    init();
    m_flags |= FLAG_NOT_QUEUED;
}

NewPanel::~NewPanel() {
    delete m_pSprite;
    m_pSprite = nullptr;
}

void NewPanel::createSprite(bool loadParams) {
    ResourceManager* manager = theDSLib.m_pResourceManager;
    // Without a resource manager the sprite gets an empty resource reference.
    m_pSprite = new NewSpriteObject(manager != nullptr ? manager->get(m_resourceName) : ResourceRef<ResourceData, 0>(),
                                    NewSpriteObject::TYPE_BILLBOARD, loadParams);
}

void NewPanel::init() {
    // init resets clip and autoFit, so each resource change drops them, and it copies the sprite's
    // box into the panel.
    m_clip = false;
    m_autoFit = false;
    if (m_pSprite != nullptr) {
        setBoundingBox(m_pSprite->getBoundingBox());
        Object::add(m_pSprite);
    }
}

void NewPanel::setResourceName(std::string const& name, bool loadParams) {
    m_resourceName = name;
    NewSpriteObject* const old = m_pSprite;
    m_pSprite = nullptr;
    delete old;
    if (!name.empty()) {
        createSprite(loadParams);
        // The new sprite takes the panel's opacity, but its colour is not set again here.
        m_pSprite->setOpacity(m_opacity);
    }
    init();
}

bool NewPanel::instanceOf(unsigned id) const { return id == CLASS_PANEL || Component::instanceOf(id); }

basic_sBox<int> const& NewPanel::getBoundingBox() const {
    // With a sprite, the sprite's box is returned instead of m_boundingBox.
    return m_pSprite != nullptr ? m_pSprite->getBoundingBox() : m_boundingBox;
}

basic_sBox<int> NewPanel::getAbsBoundingBox() const {
    return m_pSprite != nullptr ? m_pSprite->getAbsBoundingBox() : Object::getAbsBoundingBox();
}

basic_sBox<int> NewPanel::getMaxBoundingBox() const { return panel_common::childrenBox(m_children); }

void NewPanel::add(Object* child) {
    Object::add(child);
    // Refitting follows each add and remove, but only while autoFit is on.
    if (m_autoFit) {
        setBoundingBox(getMaxBoundingBox());
    }
}

void NewPanel::remove(Object* child) {
    Object::remove(child);
    if (m_autoFit) {
        setBoundingBox(getMaxBoundingBox());
    }
}

bool NewPanel::isChildVisible(Object const* child) const {
    return panel_common::childVisible(getBoundingBox(), m_clip, *child);
}

void NewPanel::setColor(unsigned short color) {
    Object::setColor(color);
    if (m_pSprite != nullptr) {
        m_pSprite->setColor(color);
    }
}

void NewPanel::setOpacity(int opacity) {
    Object::setOpacity(opacity);
    if (m_pSprite != nullptr) {
        m_pSprite->setOpacity(opacity);
    }
}

void NewPanel::setScale(basic_sVector<int> const& scale) {
    // Without a sprite, scale changes are dropped and getScale falls back to Object's scale.
    if (m_pSprite != nullptr) {
        m_pSprite->setScale(scale);
    }
}

basic_sVector<int> const& NewPanel::getScale() const {
    return m_pSprite != nullptr ? m_pSprite->getScale() : Object::getScale();
}

std::string NewPanel::toString() const { return Component::toString() + "::<Panel>"; }

bool NewPanel::assignFromJsonData(Json::JsonValue const* value) {
    if (!Component::assignFromJsonData(value)) {
        return false;
    }
    JsonPasses const passes(*this, value);
    for (Json::JsonValue const* pass : passes) {
        Json::JsonValue const& v = *pass;

        Json::JsonValue const& resource = v.findObject(KEY_RESOURCE);
        if (!resource.isMissing()) {
            Json::JsonValue const& withParams = v.findObject(KEY_LOAD_PARAMS);
            // loadParams counts only when it comes with resource in the same pass.
            setResourceName(resource.asString(), !withParams.isMissing() && withParams.asBool());
        }
        Json::JsonValue const& color = v.findObject(KEY_COLOR);
        if (!color.isMissing()) {
            setColor(panel_common::colorFromJson(color));
        }
        Json::JsonValue const& clip = v.findObject(KEY_CLIP);
        if (!clip.isMissing()) {
            m_clip = clip.asBool();
        }
        // An explicit box takes precedence within a pass, and autoFit is then not read in that
        // pass.
        Json::JsonValue const& box = v.findObject(KEY_BOUNDING_BOX);
        if (!box.isMissing()) {
            setBoundingBox(panel_common::boxFromJson(box));
        } else {
            Json::JsonValue const& autoFit = v.findObject(KEY_AUTO_FIT);
            if (!autoFit.isMissing()) {
                m_autoFit = autoFit.asBool();
                // Turning autoFit on fits the box to the current children at once.
                if (m_autoFit) {
                    setBoundingBox(getMaxBoundingBox());
                }
            }
        }
    }
    return true;
}

}  // namespace dslib
