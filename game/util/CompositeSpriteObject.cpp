/*
 * Builds one figure from sprite elements, each loaded from a path made of the composite's base
 * path plus the element's own sub-folder, name and suffix. addElement looks up the resource,
 * creates a billboard element, copies the path parts and priority offset into it and attaches it
 * as a child. The swap methods rebuild that path with one part replaced and load the result into
 * the existing element. Whole-figure calls loop over the element list, per-element calls check the
 * id first, and render draws the list itself while isChildVisible hides the elements from the
 * scene's own pass.
 */
#include "game/util/CompositeSpriteObject.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/input/InputEvent.h"
#include "dslib/resource/ResourceManager.h"
#include "dslibi/dslibi.h"
#include "game/util/WrapAreaSpriteObject.h"

namespace game::util {

namespace {

using Handle = dslib::ResourceRef<dslib::ResourceData, 0>;

Handle lookUp(std::string const& path)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    // A missing resource manager yields an empty handle, which callers treat the same as a path
    // that names no resource.
    return manager != nullptr ? manager->getNonSafe(path) : Handle();
}

bool isPlayingUnpaused(dslib::NewSpriteObject const& sprite)
{
    // Both bits are masked and compared with PLAYING alone, so a paused animation counts as not
    // playing even though pause leaves its PLAYING bit set.
    return (sprite.getAnimationFlags() & (dslib::NewSpriteObject::ANIM_PLAYING | dslib::NewSpriteObject::ANIM_PAUSED)) ==
           dslib::NewSpriteObject::ANIM_PLAYING;
}

void pause(dslib::NewSpriteObject& sprite)
{
    // Only the paused bit is added and the other flags are kept, unlike stop, which clears every
    // flag and shows frame 0.
    sprite.setAnimationFlags(static_cast<uint8_t>(sprite.getAnimationFlags() | dslib::NewSpriteObject::ANIM_PAUSED));
}

void stop(dslib::NewSpriteObject& sprite)
{
    sprite.setAnimationFlags(0);
    sprite.showFrame(0);
}

void play(dslib::NewSpriteObject& sprite, CSElement::AnimPlayType type, CSElement::AnimPlayDir dir)
{
    // PLAY_ONCE maps to no looping and PLAY_FORWARD to no reversing; any other value passes true,
    // e.g. PLAY_LOOP with PLAY_BACKWARD gives (true, true).
    sprite.playAnim(type != CSElement::PLAY_ONCE, dir != CSElement::PLAY_FORWARD);
}

}  // namespace

// ---- element

CSElement::CSElement(Handle const& resource, Type type) : NewSpriteObject(resource, type, true)
{
    lowerFlags(FLAG_OWNED);
}

CSElement::~CSElement() = default;

bool CSElement::instanceOf(unsigned id) const
{
    return id == CLASS_ID || NewSpriteObject::instanceOf(id);
}

// ---- composite

CompositeSpriteObject::CompositeSpriteObject(std::string const& basePath) : m_basePath(basePath)
{
    lowerFlags(FLAG_OWNED);
}

CompositeSpriteObject::~CompositeSpriteObject()
{
    clearElements();
}

bool CompositeSpriteObject::instanceOf(unsigned id) const
{
    // Matches only its own id and 0, without asking Object's instanceOf.
    return id == CLASS_ID || id == 0;
}

uint32_t CompositeSpriteObject::addElement(CSElementDescr const& descr)
{
    if (descr.resourceName.empty()) {
        return 0;
    }
    // The parts are concatenated as they stand with no separator added, e.g. "chr/" + "body/" +
    // "arm" + "_run" gives "chr/body/arm_run".
    const std::string path = m_basePath + descr.subDir + descr.resourceName + descr.suffix;
    const Handle resource = lookUp(path);
    if (!resource) {
        // A part the composite is built of. (A later variant swap may find no variant for a part: the
        // part keeps its look, which is not a miss.)
        DSLIBI_ReportMissingData(DSLIBI_DATA_RESOURCE, path.c_str(), "not found");
        return 0;
    }
    Ref<CSElement> element(new CSElement(resource, dslib::NewSpriteObject::TYPE_BILLBOARD));
    element->subDir = descr.subDir;
    element->resourceName = descr.resourceName;
    element->suffix = descr.suffix;
    element->priorityOffset = descr.priorityOffset;
    // Both camera indices take the composite's camera, and the priority is the composite's plus
    // the offset, the same sum setPriority keeps up later.
    const int camera = getCameraIndex();
    element->setCameraIndices(camera, camera);
    element->setPriority(getPriority() + descr.priorityOffset);
    // The id is the element's index in m_elements, so it stays meaningful only until clearElements
    // or setElements rebuilds the list.
    const uint32_t id = static_cast<uint32_t>(m_elements.size());
    m_elements.push_back(element);
    add(element.get());
    // Lowered once an element is added and raised again by clearElements.
    lowerFlags(FLAG_NOT_QUEUED);
    return id;
}

void CompositeSpriteObject::setElements(std::vector<CSElementDescr> const& descrs, std::vector<uint32_t>& ids)
{
    // An empty list leaves the current elements and the caller's ids untouched rather than
    // clearing them.
    if (descrs.empty()) {
        return;
    }
    clearElements();
    ids.clear();
    m_elements.reserve(descrs.size());
    ids.reserve(descrs.size());
    for (CSElementDescr const& descr : descrs) {
        // Ids are pushed in descr order, a failed entry giving 0, so ids[k] belongs to descrs[k];
        // after a failure later elements get ids one lower than their position, e.g. if descrs[1]
        // fails, descrs[2] gets id 1.
        ids.push_back(addElement(descr));
    }
}

void CompositeSpriteObject::clearElements()
{
    for (Ref<CSElement> const& element : m_elements) {
        // Each element is detached as a child before its Ref is dropped.
        remove(element.get());
    }
    m_elements.clear();
    raiseFlags(FLAG_NOT_QUEUED);
}

Ref<CSElement> CompositeSpriteObject::getElement(uint32_t id) const
{
    // An out-of-range id gives an empty Ref instead of indexing past the end.
    return isValidId(id) ? m_elements[id] : Ref<CSElement>();
}

// ---- whole figure

void CompositeSpriteObject::playAnim(CSElement::AnimPlayType type, CSElement::AnimPlayDir dir)
{
    for (Ref<CSElement> const& element : m_elements) {
        play(*element, type, dir);
    }
}

bool CompositeSpriteObject::isAnimPlaying() const
{
    for (Ref<CSElement> const& element : m_elements) {
        if (isPlayingUnpaused(*element)) {
            return true;
        }
    }
    return false;
}

void CompositeSpriteObject::pauseAnim()
{
    for (Ref<CSElement> const& element : m_elements) {
        pause(*element);
    }
}

void CompositeSpriteObject::stopAnim()
{
    for (Ref<CSElement> const& element : m_elements) {
        stop(*element);
    }
}

// ---- variants

void CompositeSpriteObject::swapElementPart(uint32_t id, std::string CSElement::*part, std::string const& value)
{
    if (!isValidId(id)) {
        return;
    }
    CSElement& element = *m_elements[id];
    // Only the part the member pointer names takes the new value; the other two come from the
    // element, e.g. a suffix swap to "_jump" on subDir "a/" and name "leg" looks up the base path
    // + "a/leg_jump".
    std::string const& subDir = part == &CSElement::subDir ? value : element.subDir;
    std::string const& name = part == &CSElement::resourceName ? value : element.resourceName;
    std::string const& suffix = part == &CSElement::suffix ? value : element.suffix;
    const Handle resource = lookUp(m_basePath + subDir + name + suffix);
    // The stored part is written only after a successful lookup, so a missing variant keeps both
    // the old look and the old path parts, and later swaps still build on them.
    if (!resource || resource == element.getResource()) {
        return;
    }
    element.*part = value;
    element.setResource(resource, true);
}

void CompositeSpriteObject::switchElementsToVariant(std::string const& suffix)
{
    // Each element is swapped on its own, so elements that have the variant change and the rest
    // keep their current resource.
    for (uint32_t id = 0; id < m_elements.size(); ++id) {
        setElementSuffix(id, suffix);
    }
}

void CompositeSpriteObject::switchElementsToSubDir(std::string const& subDir)
{
    for (uint32_t id = 0; id < m_elements.size(); ++id) {
        setElementSubDir(id, subDir);
    }
}

void CompositeSpriteObject::setElementSuffix(uint32_t id, std::string const& suffix)
{
    swapElementPart(id, &CSElement::suffix, suffix);
}

void CompositeSpriteObject::setElementSubDir(uint32_t id, std::string const& subDir)
{
    swapElementPart(id, &CSElement::subDir, subDir);
}

void CompositeSpriteObject::setElementResource(uint32_t id, std::string const& resourceName)
{
    if (!resourceName.empty()) {
        swapElementPart(id, &CSElement::resourceName, resourceName);
    }
}

// ---- one element

bool CompositeSpriteObject::isElementAnimPlaying(uint32_t id) const
{
    return isValidId(id) && isPlayingUnpaused(*m_elements[id]);
}

void CompositeSpriteObject::pauseElementAnim(uint32_t id)
{
    if (isValidId(id)) {
        pause(*m_elements[id]);
    }
}

void CompositeSpriteObject::stopElementAnim(uint32_t id)
{
    if (isValidId(id)) {
        stop(*m_elements[id]);
    }
}

void CompositeSpriteObject::playElementAnim(uint32_t id, CSElement::AnimPlayType type, CSElement::AnimPlayDir dir)
{
    if (isValidId(id)) {
        play(*m_elements[id], type, dir);
    }
}

void CompositeSpriteObject::setElementScale(uint32_t id, dslib::basic_sVector<int> const& scale)
{
    if (isValidId(id)) {
        m_elements[id]->setScale(scale);
    }
}

void CompositeSpriteObject::setElementColor(uint32_t id, unsigned short color)
{
    if (isValidId(id)) {
        m_elements[id]->setColor(color);
    }
}

void CompositeSpriteObject::setElementOpacity(uint32_t id, int opacity)
{
    if (isValidId(id)) {
        m_elements[id]->setOpacity(opacity);
    }
}

void CompositeSpriteObject::setElementPriorityOffset(uint32_t id, int32_t offset)
{
    if (isValidId(id)) {
        // The offset is stored so that later setPriority calls on the composite keep applying it.
        m_elements[id]->priorityOffset = offset;
        m_elements[id]->setPriority(getPriority() + offset);
    }
}

// ---- object operations

void CompositeSpriteObject::setPriority(int priority)
{
    // The composite's own priority is set first, then each element gets it plus its stored offset,
    // e.g. 10 with offsets 0 and 2 gives 10 and 12.
    Object::setPriority(priority);
    for (Ref<CSElement> const& element : m_elements) {
        element->setPriority(priority + element->priorityOffset);
    }
}

void CompositeSpriteObject::update()
{
    Object::update();
}

void CompositeSpriteObject::render()
{
    // Object::render is not called here, so this loop is what draws the elements.
    for (Ref<CSElement> const& element : m_elements) {
        element->render();
    }
}

bool CompositeSpriteObject::isChildVisible(dslib::Object const* child) const
{
    for (Ref<CSElement> const& element : m_elements) {
        if (element.get() == child) {
            // Answering false for an element keeps the scene's child pass from drawing it a second
            // time; any other child falls back to Object's rule.
            return false;
        }
    }
    return Object::isChildVisible(child);
}

void CompositeSpriteObject::setScale(dslib::basic_sVector<int> const& scale)
{
    for (Ref<CSElement> const& element : m_elements) {
        element->setScale(scale);
    }
}

void CompositeSpriteObject::setColor(unsigned short color)
{
    // Unlike setScale, color and opacity are stored on the composite as well before reaching each
    // element.
    Object::setColor(color);
    for (Ref<CSElement> const& element : m_elements) {
        element->setColor(color);
    }
}

void CompositeSpriteObject::setOpacity(int opacity)
{
    Object::setOpacity(opacity);
    for (Ref<CSElement> const& element : m_elements) {
        element->setOpacity(opacity);
    }
}

bool CompositeSpriteObject::isPointOnElement(dslib::basic_uVector<int> const& point) const
{
    for (Ref<CSElement> const& element : m_elements) {
        // Boxes are tested in list order and the first hit answers, so overlapping elements count
        // once.
        if (WrapAreaSpriteObject::isPixelInBox(point, element->getTouchBox())) {
            return true;
        }
    }
    return false;
}

bool CompositeSpriteObject::checkTouching(dslib::InputEvent const& event, bool check) const
{
    return WrapAreaSpriteObject::checkNewTouch(*this, event, check, [&] {
        return isPointOnElement(dslib::basic_uVector<int>(event.getTouchPos()));
    });
}

std::string CompositeSpriteObject::toString() const
{
    return Object::toString() + "::<CompositeSpriteObject>";
}

}  // namespace game::util
