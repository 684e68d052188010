/*
 * Keeps a bow on the character that wears it. Each update moves the bow under the character's
 * parent, copies the character's camera and visibility, and sets a priority. While the character's
 * animation plays, the bow follows the position the subclass reports and turns along the line
 * between two boxes. StdNpcBow builds a customer's party bow with glitter and decoration sprites,
 * placed from their slot offsets and turned with the bow. CompositeNpcBow reads the torso of the
 * assistant figure.
 */
#include "game/characters/Bow.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/core/math/AngleTables.h"
#include "dslib/core/math/FixedPoint.h"
#include "dslib/resource/ResourceManager.h"
#include "game/characters/GameActor.h"
#include "game/util/CompositeSpriteObject.h"
#include "game/util/CustomBowUtils.h"

namespace game {

namespace {

using Handle = dslib::ResourceRef<dslib::ResourceData, 0>;
using Fx = X<int, 12u>;

// instanceOf is checked with these ids before each dynamic_cast.
constexpr unsigned kCharacterActorClassId = 1029;
constexpr unsigned kCustomerClassId = 1032;
constexpr unsigned kAssistantCompositeClassId = 1036;
// Spawn types of customers 0 and 1, whose bows sit behind them.
constexpr uint32_t kFirstBackBowSpawnType = 46;
constexpr uint32_t kLastBackBowSpawnType = 47;
// Bows of the back spawn types get 75, other character actors' bows get 105, and wearers that are
// not character actors get 100.
constexpr int kBackBowPriority = 75;
constexpr int kActorBowPriority = 105;
constexpr int kOtherBowPriority = 100;
constexpr int kGlitterPriority = 4;
constexpr int kGemPriorityBase = 5;

// Without a resource manager, this returns an empty handle.
Handle resourceAt(std::string const& path)
{
    dslib::ResourceManager* manager = theDSLib.m_pResourceManager;
    return manager != nullptr ? manager->get(path) : Handle();
}

// Keeps the low 32 bits, so out-of-range values wrap around.
int32_t wrap32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// Each pair is summed in 64 bits, so it cannot overflow, and then halved with a shift. For
// example, minX 0x1000 and maxX 0x4000 give 0x2800.
dslib::basic_uVector<int> centreOf(dslib::basic_sBox<int> const& box)
{
    return dslib::basic_uVector<int>(wrap32((int64_t(box.minX) + box.maxX) >> 1),
                                     wrap32((int64_t(box.minY) + box.maxY) >> 1),
                                     wrap32((int64_t(box.minZ) + box.maxZ) >> 1));
}

// Multiplies each component in 12-bit fixed point. For example, 3482 times 696 divided by 4096
// comes to about 592.
dslib::basic_sVector<int> scaled(dslib::basic_sVector<int> const& a, dslib::basic_sVector<int> const& b)
{
    return dslib::basic_sVector<int>(Fx::mulRound(a.x, b.x), Fx::mulRound(a.y, b.y), Fx::mulRound(a.z, b.z));
}

// The character as an actor of the kind asked, null otherwise.
GameActor const* actorOfKind(dslib::Object const* character, unsigned classId)
{
    return character != nullptr && character->instanceOf(classId) ? dynamic_cast<GameActor const*>(character)
                                                                   : nullptr;
}

util::CompositeSpriteObject const* assistantOf(dslib::Object const* character)
{
    return character != nullptr && character->instanceOf(kAssistantCompositeClassId)
               ? dynamic_cast<util::CompositeSpriteObject const*>(character)
               : nullptr;
}

}  // namespace

// ---- bow

Bow::Bow() : WrapAreaSpriteObject(Handle(), TYPE_BILLBOARD, true) {}

Bow::~Bow() = default;

void Bow::checkAndEnsureBowIsParented()
{
    // Nothing is done without a wearer, or when the bow already shares the wearer's parent.
    if (m_pCharacter == nullptr || getParent() == m_pCharacter->getParent()) {
        return;
    }
    if (dslib::Object* oldParent = getParent()) {
        // Cleared for the move only, so that the old parent lets go without deleting the bow.
        const uint32_t owned = getFlags() & FLAG_OWNED;
        lowerFlags(FLAG_OWNED);
        oldParent->remove(this);
        raiseFlags(owned);
    }
    if (dslib::Object* parent = m_pCharacter->getParent()) {
        parent->add(this);
    }
    const int camera = m_pCharacter->getCameraIndex();
    setCameraIndices(camera, camera);
    int priority = kOtherBowPriority;
    if (GameActor const* actor = actorOfKind(m_pCharacter, kCharacterActorClassId)) {
        // For example, spawn type 46 or 47 gives 75, and any other spawn type gives 105.
        const uint32_t spawnType = actor->getSpawn().type;
        priority = spawnType >= kFirstBackBowSpawnType && spawnType <= kLastBackBowSpawnType ? kBackBowPriority
                                                                                             : kActorBowPriority;
    }
    setPriority(priority);
}

void Bow::update()
{
    WrapAreaSpriteObject::update();
    if (m_pCharacter == nullptr) {
        return;
    }
    checkAndEnsureBowIsParented();
    // The bow is worn: it is seen only with its wearer (the party's guests wait hidden in the dark).
    setVisible((m_pCharacter->getFlags() & FLAG_VISIBLE) != 0);
    // While the animation is stopped, the bow keeps its last position and tilt.
    if (!isCharacterAnimPlaying()) {
        return;
    }
    dslib::basic_sVector<int> position = getPosition();
    unsigned boxCount = 0;
    dslib::basic_sBox<int> const* boxes = nullptr;
    // The subclass returns early when the wearer is not of its kind. The position then comes back
    // unchanged and the box count stays 0.
    retrieveCharacterBowInformation(position, boxCount, &boxes);
    setPosition(position);
    // A count without boxes is treated as no boxes rather than read.
    if (boxCount < 2 || boxes == nullptr) {
        return;
    }
    const dslib::basic_uVector<int> first = centreOf(boxes[0]);
    const dslib::basic_uVector<int> second = centreOf(boxes[1]);
    // Whole units are compared so that the box further left becomes the start. On a tie, the
    // second box is the start.
    const bool firstStarts = (first.x >> 12) < (second.x >> 12);
    const uint16_t index =
        CustomBowUtils::getAngleIdx(firstStarts ? first : second, firstStarts ? second : first);
    const dslib::basic_sVector<int>& rotation = getRotation();
    // The angle index is negated and shifted into whole units of the z rotation, while x and y are
    // kept.
    setRotation(dslib::basic_sVector<int>(rotation.x, rotation.y, -int32_t(index) * 4096));
}

// ---- customer bow

const dslib::basic_sVector<int> StdNpcBow::s_CHARACTER_REL_BOW_SCALES[CustomerDefs::CUSTOMER_COUNT] = {
    {3482, 3482, 0},
    {2048, 2048, 0},
    {4096, 4096, 4096},
    {4096, 4096, 4096},
};
// Multiplied into each customer's scale to get m_decoScale.
const dslib::basic_sVector<int> StdNpcBow::STD_NPC_PARTYROOM_BOW_SCALE{696, 696, 0};

// Turns a slot's offset into the distance and angle that StdNpcBow::update uses.
StdNpcBow::DazzleData::DazzleData(BowDesignerDefs::DecoSlot const* slot)
    : sprite(new WrapAreaSpriteObject(
          resourceAt(BowDesignerDefs::getDecoInstancePath(BowDesignerDefs::DecoTypeId(slot->deco),
                                                          BowDesignerDefs::BOW_SIZE_SMALL)),
          TYPE_BILLBOARD, true)),
      distance(0),
      angle(0)
{
    // The slot order is raised by 5, so order 2 gives priority 7.
    sprite->setPriority(wrap32(int64_t(slot->order) + kGemPriorityBase));
    sprite->raiseFlags(FLAG_OWNED);
    // The slot's x and y are whole units and are shifted into 12-bit fixed point.
    const dslib::basic_uVector<int> offset(wrap32(int64_t(slot->x) * 4096), wrap32(int64_t(slot->y) * 4096), 0);
    // The length is cut down to whole units.
    distance = static_cast<int32_t>(static_cast<uint32_t>(offset.getLen()) & ~0xFFFu);
    angle = 0x3FFF - int32_t(CustomBowUtils::getAngleIdx(dslib::basic_uVector<int>(), offset));
}

StdNpcBow::StdNpcBow(save::BowData const& design, CustomerDefs::CustomerId customer) : m_bowData(design)
{
    // For an unknown customer, the bow is left without a resource, glitter or decorations, and
    // m_decoScale keeps its default.
    if (customer >= CustomerDefs::CUSTOMER_COUNT) {
        return;
    }
    const dslib::basic_sVector<int>& relative = s_CHARACTER_REL_BOW_SCALES[customer];
    // An out-of-range ribbon falls back to 0, and glitter does the same below.
    const uint32_t ribbon = design.ribbon >= BowDesignerDefs::kRibbonTypeCount ? 0 : design.ribbon;
    setResource(resourceAt(BowDesignerDefs::getPartyBowInstancePath(ribbon, customer)), true);

    if (design.glitter != save::BowData::kNoGlitter) {
        const auto glitter = BowDesignerDefs::GlitterTypeId(
            design.glitter >= BowDesignerDefs::GLITTER_TYPE_COUNT ? 0 : design.glitter);
        m_pGlitter = new WrapAreaSpriteObject(
            resourceAt(BowDesignerDefs::getGlitterInstancePath(glitter, BowDesignerDefs::BOW_SIZE_SMALL)),
            TYPE_BILLBOARD, true);
        m_pGlitter->setPriority(kGlitterPriority);
        m_pGlitter->raiseFlags(FLAG_OWNED);
        m_pGlitter->setScale(relative);
        m_pGlitter->setVisible(true);
        m_pGlitter->playAnim(true, false);
        add(m_pGlitter);
    }
    for (BowDesignerDefs::DecoSlot const& slot : m_bowData.decoSlots) {
        if (slot.deco == BowDesignerDefs::DecoSlot::kEmpty) {
            continue;
        }
        // A copy of the data goes into m_dazzles, and its sprite pointer is the one added as a
        // child.
        DazzleData dazzle(&slot);
        dazzle.sprite->setScale(relative);
        add(dazzle.sprite);
        m_dazzles.push_back(dazzle);
    }
    m_decoScale = scaled(relative, STD_NPC_PARTYROOM_BOW_SCALE);
}

StdNpcBow::~StdNpcBow() = default;

bool StdNpcBow::isSlotAvailable(unsigned slot) const
{
    // An out-of-range slot is never available.
    return slot < save::BowData::kDecoSlots && m_bowData.decoSlots[slot].deco == BowDesignerDefs::DecoSlot::kEmpty;
}

BowDesignerDefs::DecoSlot const* StdNpcBow::getSlot(unsigned slot) const
{
    return slot < save::BowData::kDecoSlots ? &m_bowData.decoSlots[slot] : nullptr;
}

bool StdNpcBow::isCharacterAnimPlaying() const
{
    // Only customers drive the bow's pose.
    GameActor const* customer = actorOfKind(m_pCharacter, kCustomerClassId);
    return customer != nullptr && customer->isAnimPlaying();
}

void StdNpcBow::retrieveCharacterBowInformation(dslib::basic_sVector<int>& position, unsigned& boxCount,
                                                dslib::basic_sBox<int> const** boxes) const
{
    GameActor const* customer = actorOfKind(m_pCharacter, kCustomerClassId);
    if (customer == nullptr) {
        return;
    }
    // The bow sits at the centre of the attack box, and the vulnerable boxes give the tilt.
    position = centreOf(customer->getAttackBox());
    boxCount = customer->getVulnerableBoxCount();
    *boxes = customer->getVulnerableBoxes();
}

void StdNpcBow::update()
{
    Bow::update();
    const dslib::basic_sVector<int>& rotation = getRotation();
    // The bow's z rotation is cut to whole units and given to every decoration.
    const int32_t turn = static_cast<int32_t>(static_cast<uint32_t>(rotation.z) & ~0xFFFu);
    for (DazzleData const& dazzle : m_dazzles) {
        // The 16-bit angle is shifted down by 4 to index the table, with sine in column 0 and
        // cosine in column 1.
        const auto& sinCos = SinCosTable16[static_cast<size_t>((uint32_t(dazzle.angle) & 0xFFFF) >> 4)];
        const int32_t alongX = Fx::mulRound(dazzle.distance, sinCos[0]);
        const int32_t alongY = Fx::mulRound(dazzle.distance, sinCos[1]);
        // The offset is scaled by m_decoScale, so the decorations spread to match the customer's
        // size.
        dazzle.sprite->setPosition(dslib::basic_sVector<int>(Fx::mulRound(m_decoScale.x, alongX),
                                                             Fx::mulRound(m_decoScale.y, alongY), 0));
        const dslib::basic_sVector<int>& own = dazzle.sprite->getRotation();
        dazzle.sprite->setRotation(dslib::basic_sVector<int>(own.x, own.y, turn));
    }
}

// ---- assistant's head piece

const dslib::basic_sVector<int> CompositeNpcBow::COMPOSITE_BOW_SCALE{2662, 2662, 0};

CompositeNpcBow::CompositeNpcBow(std::string const& resourcePath)
{
    setResource(resourceAt(resourcePath), true);
    setScale(COMPOSITE_BOW_SCALE);
}

CompositeNpcBow::~CompositeNpcBow() = default;

// Only a composite assistant figure drives this bow.
bool CompositeNpcBow::isCharacterAnimPlaying() const
{
    util::CompositeSpriteObject const* figure = assistantOf(m_pCharacter);
    return figure != nullptr && figure->isAnimPlaying();
}

void CompositeNpcBow::retrieveCharacterBowInformation(dslib::basic_sVector<int>& position, unsigned& boxCount,
                                                      dslib::basic_sBox<int> const** boxes) const
{
    util::CompositeSpriteObject const* figure = assistantOf(m_pCharacter);
    // The torso is the figure's first element.
    const Ref<util::CSElement> torso = figure != nullptr ? figure->getElement(0) : Ref<util::CSElement>();
    if (!torso) {
        return;
    }
    position = centreOf(torso->getAttackBox());
    boxCount = torso->getVulnerableBoxCount();
    const dslib::NewSpriteObject::BoxLists& lists = torso->getVulnerableBoxes();
    const unsigned frame = torso->getFrame();
    *boxes = frame < lists.size() && !lists[frame].empty() ? lists[frame].data() : nullptr;
}

}  // namespace game
