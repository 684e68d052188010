/*
 * Background effects built on TemplateEffect<Background>. A palette rotation keeps a colour buffer
 * and a registered vblank handler between init and deinit. A palette swap ends at once when it has
 * no source colours. A shake installs a frame callback on the library's background, told apart
 * from other shakes by a number taken at construction. A sine effect only stores its settings. A
 * wipe steps the library's wiper through wiping out, a pause and wiping in before it finishes.
 */
#include "dslib/gfx/BGEffects.h"

#include <algorithm>

#include "dslib/core/GlobalTable.h"
#include "dslib/gfx/Background.h"
#include "platform/vblank/Interrupts.h"
#include "sdk/os.h"

namespace dslib {

BGSineEffect* BGSineEffect::ms_pActiveEffect = nullptr;

namespace {

// Numbers handed to the frame callback in place of the effect's address.
uint32_t s_nextShakeNumber = 1;

}  // namespace

BGPalRotateEffect::BGPalRotateEffect(unsigned palette, uint8_t first, uint8_t last, unsigned periodMs,
                                     unsigned startFrame, unsigned endFrame, bool)
    : TemplateEffect<Background>(startFrame, first == last ? 0u : endFrame),
      m_periodTicks(OS_MilliSecondsToTicks(periodMs)),
      m_firstColour(palette + 2u * first),
      m_colourCount(int(last) - int(first) + 1)
{
}

BGPalRotateEffect::~BGPalRotateEffect()
{
    deinit();
}

void BGPalRotateEffect::init()
{
    // A reversed range ends the effect before anything is allocated or registered.
    if (m_colourCount <= 0) {
        setAlive(false);
        return;
    }
    if (m_registered) return;
    // The buffer is zero-filled when first allocated and kept across repeated init calls.
    if (!m_colours) m_colours.reset(new uint16_t[unsigned(m_colourCount)]());
    // A full handler table leaves the effect unregistered: it runs its frames all the same.
    m_registered = Interrupts::addVBlankHandler(&BGPalRotateEffect::palRotateEffectVblankHandler, this);
}

void BGPalRotateEffect::deinit()
{
    // Nothing happens unless registration succeeded, so a failed registration is never removed.
    if (!m_registered) return;
    Interrupts::removeVBlankHandler(&BGPalRotateEffect::palRotateEffectVblankHandler, this);
    m_colours.reset();
    m_registered = false;
}

bool BGPalRotateEffect::palRotateEffectVblankHandler(void*)
{
    return true;
}

BGPalSwapEffect::BGPalSwapEffect(unsigned palette, const uint16_t* source, const uint16_t* target, unsigned count,
                                 unsigned startFrame, unsigned endFrame)
    : TemplateEffect<Background>(startFrame, endFrame),
      m_palette(palette),
      m_source(source),
      m_target(target),
      m_count(count)
{
}

void BGPalSwapEffect::init()
{
    if (m_count == 0 || m_source == nullptr) setAlive(false);
}

BGShakeEffect::BGShakeEffect(unsigned startFrame, unsigned endFrame, const basic_uVector<int>& amplitude,
                             const basic_uVector<int>& speed, int a, int b)
    : TemplateEffect<Background>(startFrame, endFrame),
      m_amplitude(amplitude),
      m_speed(speed),
      m_a(a),
      m_b(b),
      m_callbackData(s_nextShakeNumber++)
{
}

BGShakeEffect::~BGShakeEffect()
{
    deinit();
}

void BGShakeEffect::run()
{
    // The callback is installed on the first run that finds a background and then left in place
    // until deinit.
    if (m_installed) return;
    if (Background* background = theDSLib.m_pBackground) {
        background->setFrameCallback(&BGShakeEffect::callback, m_callbackData);
        m_installed = true;
    }
}

void BGShakeEffect::deinit()
{
    if (!m_installed) return;
    m_installed = false;
    Background* background = theDSLib.m_pBackground;
    // Only its own callback: another shake may have taken the slot since.
    if (background != nullptr && background->m_frameCallback == &BGShakeEffect::callback &&
        background->m_frameCallbackData == m_callbackData) {
        background->setFrameCallback(nullptr, 0);
    }
}

void BGShakeEffect::callback(uint32_t) {}

BGSineEffect::BGSineEffect(unsigned startFrame, unsigned endFrame, uint16_t a, uint16_t b, int c, int d, uint16_t e,
                           bool flag1, bool flag2, uint32_t value)
    : BGSineEffect(startFrame, endFrame, a, b, c, d, e, flag1, flag2, false, value)
{
}

BGSineEffect::BGSineEffect(unsigned startFrame, unsigned endFrame, uint16_t a, uint16_t b, int c, int d, uint16_t e,
                           bool flag1, bool flag2, bool flag3, uint32_t value)
    : TemplateEffect<Background>(startFrame, endFrame),
      m_a(a),
      m_b(b),
      m_c(c),
      m_d(d),
      m_e(e),
      m_flag1(flag1),
      m_flag2(flag2),
      m_flag3(flag3),
      m_value(value)
{
}

BGWipeEffect::BGWipeEffect(int speed, unsigned pause, bool screen, Wiper::Effect effect)
    : TemplateEffect<Background>(0, ENDLESS),
      // The wiper takes a signed byte: larger speeds are held at its limit rather than wrapping.
      m_speed(speed == 0 ? 1 : std::clamp(speed, -127, 127)),
      m_pause(pause),
      m_effect(effect),
      m_screen(screen)
{
}

void BGWipeEffect::run()
{
    Wiper* wiper = theDSLib.m_pWiper;
    // Nothing can wipe without the wiper: the effect ends rather than waiting for ever.
    if (wiper == nullptr) m_phase = 4;
    const signed char speed = static_cast<signed char>(m_speed);
    // Phases: 0 waits to start the wipe-out, 1 waits for it to end, 2 counts down the pause and
    // then starts the wipe-in, 3 waits for that to end, and 4 finishes.
    switch (m_phase) {
    case 0:
        if (wiper->isWipeOutReady(m_screen)) {
            wiper->wipeOut(m_effect, m_screen, nullptr, speed, 0);
            m_phase = 1;
        }
        return;
    case 1:
        if (!wiper->isReady(m_screen)) return;
        m_phase = 2;
        // The fall-through starts the pause count in the same run that sees the wipe-out end, so
        // with a pause of 2 the wipe-in can start two runs after that one, at the earliest.
        [[fallthrough]];
    case 2:
        // The pause is used up as it counts down.
        if (m_pause > 0) {
            --m_pause;
        } else if (wiper->isWipeInReady(m_screen)) {
            wiper->wipeIn(m_effect, m_screen, nullptr, speed, 0);
            m_phase = 3;
        }
        return;
    case 3:
        if (!wiper->isReady(m_screen)) return;
        m_phase = 4;
        break;
    default:
        break;
    }
    if (isAlive()) finish();
}

}  // namespace dslib
