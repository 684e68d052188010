#include "game/vfx/HighlightEffects.h"

#include "dslib/effects/FadeScaleEffects.h"
#include "dslib/particle/ParticleObject.h"
#include "dslib/scene/Object.h"
#include "game/vfx/SparkleParticles.h"

namespace game {

namespace {

using namespace dslib::particle;

// 1.4 on x and y, 0 on z.
const dslib::basic_uVector<int> MAX_SCALE_SIZE(5734, 5734, 0);

constexpr unsigned kSwellEnd = 15;
constexpr unsigned kPulseEnd = 30;
constexpr int kDeadAlpha = 128;

// REMOVE_WHEN_EMPTY, and the bit 0x10 that has no effect.
constexpr uint8_t kParticleFlags = 0x30;

// A particle object under the object, at the centre of its absolute box, removing itself once its
// sparkles are gone. The creation action comes first, then the fade, the kill and the motion.
void attachSparkles(dslib::Object& object, unsigned capacity, int priority, int outerSpeed, int innerSpeed,
                    Action* (*creation)(const Source&, ParticleSystem&), int fadeStep)
{
    auto* effect = new ParticleObject(capacity, sparkles::newRenderer(), 0, kParticleFlags);
    effect->raiseFlags(dslib::Object::FLAG_ACTIVE | dslib::Object::FLAG_OWNED);
    effect->Object::setVisible(true);
    effect->setCameraIndices(0, 0);

    object.add(effect);
    effect->setPriority(priority);
    const dslib::basic_sBox<int> box = object.getAbsBoundingBox();
    const auto centre = [](int lo, int hi) { return static_cast<int>((static_cast<int64_t>(lo) + hi) >> 1); };
    effect->setPosition(dslib::basic_sVector<int>(centre(box.minX, box.maxX), centre(box.minY, box.maxY),
                                                  centre(box.minZ, box.maxZ)));

    ParticleSystem& system = effect->system;
    const Source source = sparkles::source(dslib::Ref<Domain>(), outerSpeed, innerSpeed);
    system.actions.push_back(dslib::Ref<Action>(creation(source, system)));
    system.actions.push_back(dslib::Ref<Action>(new StepAlpha(0, fadeStep)));
    system.actions.push_back(dslib::Ref<Action>(new DestroyAlpha(kDeadAlpha, false)));
    system.actions.push_back(dslib::Ref<Action>(new Move()));
}

Action* confettiBurst(const Source& source, ParticleSystem& system)
{
    return new BurstCreate(source, &system, 20, true);
}

// One sparkle now and then one every fifth update, for 60 updates.
Action* tapTrickle(const Source& source, ParticleSystem& system)
{
    return new CreateForDuration(source, &system, 5, 1, 60);
}

}  // namespace

void incrementPriority(void* data)
{
    if (auto* object = static_cast<dslib::Object*>(data)) {
        object->setPriority(object->getPriority() + 1);
    }
}

void tutorialHighlightEffect(void* data)
{
    auto* object = static_cast<dslib::Object*>(data);
    if (object == nullptr) {
        return;
    }
    // Neither blocks, so both start together: the second waits for its own start frame.
    object->setEffect(new dslib::ScaleEffect(0, kSwellEnd, object->getScale(), MAX_SCALE_SIZE));
    object->pushEffect(new dslib::ScaleEffect(kSwellEnd, kPulseEnd, MAX_SCALE_SIZE, object->getScale()));
}

void confettiBurstEffect(void* data)
{
    if (auto* object = static_cast<dslib::Object*>(data)) {
        // Drawn just behind the object; its particles live 20 updates.
        attachSparkles(*object, 20, object->getPriority() - 1, 4096, 942, confettiBurst, 205);
    }
}

void tutorialTapEffect(void* data)
{
    if (auto* object = static_cast<dslib::Object*>(data)) {
        // Its particles live 59 updates.
        attachSparkles(*object, 5, 9, 20480, 0, tapTrickle, 68);
    }
}

}  // namespace game
