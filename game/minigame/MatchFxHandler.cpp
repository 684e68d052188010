#include "game/minigame/MatchFxHandler.h"

#include "dslib/core/GlobalTable.h"
#include "dslib/effects/EffectMath.h"
#include "dslib/effects/FadeScaleEffects.h"
#include "dslib/effects/KillEffect.h"
#include "dslib/effects/MoveEffect.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BroadcastMember.h"
#include "dslib/ui/NewCheckbox.h"
#include "game/minigame/FlyingObject.h"
#include "game/minigame/PoofObject.h"

namespace game {

namespace {

constexpr int kPoofPriority = 10;
constexpr int kBowPriority = 12;

// (sum x (4096 / n) + 2048) >> 12 per axis: the rounded average of the objects' positions.
dslib::basic_uVector<int> centreOf(std::vector<dslib::NewCheckbox*> const& objects, int count) {
    int64_t sums[3] = {0, 0, 0};
    for (dslib::NewCheckbox const* object : objects) {
        if (object == nullptr) {
            continue;
        }
        dslib::basic_sVector<int> const& position = object->getPosition();
        sums[0] += position.x;
        sums[1] += position.y;
        sums[2] += position.z;
    }
    int64_t const reciprocal = dslib::effect_math::quotient(4096, count * 4096);
    int centre[3];
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = static_cast<int>((sums[axis] * reciprocal + 2048) >> 12);
    }
    return dslib::basic_uVector<int>(centre[0], centre[1], centre[2]);
}

// Beside the last arrived object, seen by its camera. The parent owns what is added: it deletes it
// should it go before the effect has removed itself.
void placeBeside(dslib::Object& last, dslib::Object& object, dslib::basic_uVector<int> const& at) {
    int const camera = last.getCameraIndex();
    object.setPosition(dslib::basic_sVector<int>(at));
    object.setCameraIndices(camera, camera);
    last.getParent()->add(&object);
    object.raiseFlags(dslib::Object::FLAG_OWNED);
}

}  // namespace

MatchFxHandler::MatchFxHandler(std::string const& resource, dslib::basic_sVector<int> const& target, ConvergeMode mode,
                               dslib::basic_uVector<int> const& point)
    : m_resource(resource), m_target(target), m_mode(mode), m_fixedPoint(point), m_point(point) {}

// The listener base leaves every effect it still listens to.
MatchFxHandler::~MatchFxHandler() = default;

void MatchFxHandler::convergeMatch(std::vector<dslib::NewCheckbox*>& objects, BowVFX effect) {
    if (objects.empty() || m_converging != 0) {
        return;
    }
    // Null entries get no move and do not count: counted, they would keep the convergence from
    // ever ending.
    int count = 0;
    for (dslib::NewCheckbox const* object : objects) {
        count += object != nullptr ? 1 : 0;
    }
    if (count == 0) {
        return;
    }
    m_bowEffect = effect;
    // The point is zeroed after each convergence; the fixed one is kept apart so that every
    // convergence, not only the first, goes there.
    m_point = m_mode == CONVERGE_ON_CENTRE ? centreOf(objects, count) : m_fixedPoint;
    for (dslib::NewCheckbox* object : objects) {
        if (object == nullptr) {
            continue;
        }
        dslib::MoveLinearEffect* move = new dslib::MoveLinearEffect(m_point, true, 0, m_convergeFrames);
        move->subscribeOnce(this);
        object->pushEffect(move);
    }
    m_converging = 1;
    m_pending = count;
}

void MatchFxHandler::receive(dslib::Event<dslib::TemplateEffectFinishEvent<dslib::Object> > const& event) {
    if (m_converging == 0) {
        return;
    }
    dslib::Object* arrived = event.data->effect->getTarget();
    --m_pending;
    if (arrived != nullptr) {
        arrived->setVisible(false);
    }
    if (m_pending > 0) {
        return;
    }
    finishConvergence(arrived);
}

void MatchFxHandler::finishConvergence(dslib::Object* last) {
    // Without a parent to take them the effects would belong to nobody: none are made.
    if (last != nullptr && last->getParent() != nullptr) {
        placeBeside(*last, *new PoofObject(kPoofPriority), m_point);
        if (m_bowEffect == BOW_FLYING) {
            FlyingObject::FlightDescr const flight{static_cast<int32_t>(m_flightDelay), m_target, m_effectFrames};
            placeBeside(*last, *new FlyingObject(kBowPriority, m_resource, flight), m_point);
        } else if (m_bowEffect == BOW_FLOURISH) {
            dslib::ResourceManager* resources = theDSLib.m_pResourceManager;
            dslib::NewSpriteObject* flourish = new dslib::NewSpriteObject(
                resources != nullptr ? resources->get(m_resource) : dslib::ResourceRef<dslib::ResourceData, 0>(),
                dslib::NewSpriteObject::TYPE_BILLBOARD, true);
            flourish->setPriority(kBowPriority);
            placeBeside(*last, *flourish, m_point);
            dslib::FadeEffect* fade = new dslib::FadeEffect(m_effectFrames, 2048, 0, 4096);
            fade->setBlocking(true);
            flourish->pushEffect(fade);
            flourish->pushEffect(new dslib::KillEffect(0, dslib::KillEffect::ENDLESS));
        }
    }
    dslib::BroadcastMember<ConvergeEventFinished>::broadcast(ConvergeEventFinished{});
    m_converging = 0;
    m_point = dslib::basic_uVector<int>(0, 0, 0);
    m_pending = 0;
}

}  // namespace game
