#include "dslib/ui/NewPanel.h"

#include <algorithm>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/json/JsonValue.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/NewSpriteObject.h"

namespace dslib {

namespace {

int key(char const* name) { return static_cast<int>(generateHash(name)); }

int const KEY_RESOURCE = key("resource");
int const KEY_LOAD_PARAMS = key("loadParams");
int const KEY_COLOR = key("color");
int const KEY_CLIP = key("clip");
int const KEY_BOUNDING_BOX = key("boundingBox");
int const KEY_AUTO_FIT = key("autoFit");

int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

// Whole pixels of a 20.12 sum, wrapping like the device.
int pixelsOf(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)) >> 12; }

// A colour channel of 0..31; as an unsigned comparison, a negative value also becomes 31.
unsigned channel(int value) { return std::min(static_cast<unsigned>(value), 31u); }

}  // namespace

NewPanel::NewPanel(unsigned id, std::string const& resource, bool loadParams)
    : Component(id), m_resourceName(resource) {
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
    m_pSprite = new NewSpriteObject(manager != nullptr ? manager->get(m_resourceName) : ResourceRef<ResourceData, 0>(),
                                    NewSpriteObject::TYPE_BILLBOARD, loadParams);
}

void NewPanel::init() {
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
        m_pSprite->setOpacity(m_opacity);
    }
    init();
}

bool NewPanel::instanceOf(unsigned id) const { return id == CLASS_PANEL || Component::instanceOf(id); }

basic_sBox<int> const& NewPanel::getBoundingBox() const {
    return m_pSprite != nullptr ? m_pSprite->getBoundingBox() : m_boundingBox;
}

basic_sBox<int> NewPanel::getAbsBoundingBox() const {
    return m_pSprite != nullptr ? m_pSprite->getAbsBoundingBox() : Object::getAbsBoundingBox();
}

basic_sBox<int> NewPanel::getMaxBoundingBox() const {
    int right = 0;
    int bottom = 0;
    for (Object const* child : m_children) {
        basic_sBox<int> const& box = child->getBoundingBox();
        basic_sVector<int> const& at = child->getPosition();
        right = std::max(right, pixelsOf(box.maxX, at.x));
        bottom = std::max(bottom, pixelsOf(box.maxY, at.y));
    }
    return basic_sBox<int>(0, 0, 0, fx(right), fx(bottom), 0);
}

void NewPanel::add(Object* child) {
    Object::add(child);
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
    if ((child->getFlags() & FLAG_VISIBLE) == 0) {
        return false;
    }
    if (!m_clip) {
        return true;
    }
    basic_sBox<int> const& panel = getBoundingBox();
    basic_sBox<int> const& box = child->getBoundingBox();
    basic_sVector<int> const& at = child->getPosition();
    // Inclusive in whole pixels: a child that ends on the panel's edge is drawn.
    auto inside = [](int value, int lo, int hi) { return (lo >> 12) <= value && value <= (hi >> 12); };
    return inside(pixelsOf(box.minX, at.x), panel.minX, panel.maxX) &&
           inside(pixelsOf(box.minY, at.y), panel.minY, panel.maxY) &&
           inside(pixelsOf(box.minZ, at.z), panel.minZ, panel.maxZ) &&
           inside(pixelsOf(box.maxX, at.x), panel.minX, panel.maxX) &&
           inside(pixelsOf(box.maxY, at.y), panel.minY, panel.maxY) &&
           inside(pixelsOf(box.maxZ, at.z), panel.minZ, panel.maxZ);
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
            setResourceName(resource.asString(), !withParams.isMissing() && withParams.asBool());
        }
        Json::JsonValue const& color = v.findObject(KEY_COLOR);
        if (!color.isMissing()) {
            unsigned const rgb = channel(color[0u].asInt()) | channel(color[1u].asInt()) << 5 |
                                 channel(color[2u].asInt()) << 10;
            setColor(static_cast<unsigned short>(rgb));
        }
        Json::JsonValue const& clip = v.findObject(KEY_CLIP);
        if (!clip.isMissing()) {
            m_clip = clip.asBool();
        }
        Json::JsonValue const& box = v.findObject(KEY_BOUNDING_BOX);
        if (!box.isMissing()) {
            setBoundingBox(basic_sBox<int>(fx(box[0u].asInt()), fx(box[1u].asInt()), 0, fx(box[2u].asInt()),
                                           fx(box[3u].asInt()), 0));
        } else {
            Json::JsonValue const& autoFit = v.findObject(KEY_AUTO_FIT);
            if (!autoFit.isMissing()) {
                m_autoFit = autoFit.asBool();
                if (m_autoFit) {
                    setBoundingBox(getMaxBoundingBox());
                }
            }
        }
    }
    return true;
}

}  // namespace dslib
