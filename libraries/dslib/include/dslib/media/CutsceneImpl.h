// The base of scripted, frame-driven cutscenes: a deriving class writes its script as one step per
// segment number and asks preUpdate every frame whether the wait of the last step is over. The base
// keeps the cutscene's named scene objects, switches and fades the screens' backgrounds, starts
// wipes, pages its texts on a tap behind a tap-to-continue prompt, runs button handlers and starts
// sprite animations after a delay.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/effects/FadeScaleEffects.h"
#include "dslib/gfx/BGSpec.h"
#include "dslib/gfx/Wiper.h"
#include "dslib/input/InputEvent.h"
#include "dslib/scene/Event.h"
#include "dslib/ui/ButtonEvent.h"

namespace dslib {

class MenuButton;
class NewBorderPanel;
class NewButton;
class NewLabel;
class NewSpriteObject;
class Object;
class Screen;

// What each addNew gives back: the new object.
struct ObjectWrapper {
    Object* object;

    template <class T>
    T* as() const {
        return static_cast<T*>(object);
    }
};

// A fade of a cover over a background change: on its last frame, when it fades to opaque, the
// background of its screen becomes the named one, unseen under the cover.
class BGFadeEffect : public FadeEffect {
public:
    BGFadeEffect(unsigned endFrame, int targetOpacity, unsigned startFrame, int startOpacity, std::string const& bgName,
                 ScreenChoice screen);
    ~BGFadeEffect() override;

    void init() override;
    void run() override;

private:
    std::string m_bgName;
    ScreenChoice m_screen;
};

class CutsceneImpl : public Listener<ButtonEvent>, public Listener<InputEvent> {
public:
    enum delayType : int32_t {
        DELAY_TAP_TO_CONTINUE = 0,
        DELAY_TIMED = 1,
        DELAY_WAIT_FOR_EVENT = 2,
        DELAY_WAIT_FOR_WIPES = 3,
        DELAY_CONTINUE = 4,
    };

    // Only RUN_DURING_DELAY lets a handler run while the cutscene waits; every other value holds it
    // back until the wait is over.
    enum ButtonDelayBehavior : int32_t {
        HOLD_DURING_DELAY = 0,
        RUN_DURING_DELAY = 1,
    };

    using ButtonHandler = std::function<void(ButtonState::Type, CutsceneImpl&)>;

    struct ButtonHandlerData {
        ButtonHandler handler;
        ButtonDelayBehavior delayBehavior;
    };

    // Named objects get this priority; menu buttons and the prompt lie above them.
    static constexpr int kObjectPriority = 10000;
    static constexpr int kMenuButtonPriority = 10100;
    static constexpr int kPromptPriority = 10101;

    CutsceneImpl(int id, std::string const& promptSprite, int tapSoundId);
    ~CutsceneImpl() override;
    CutsceneImpl(CutsceneImpl const&) = delete;
    CutsceneImpl& operator=(CutsceneImpl const&) = delete;

    void receive(Event<ButtonEvent> const& event) override;
    // The script: a step per segment, run when preUpdate allows it.
    virtual void update() = 0;
    void receive(Event<InputEvent> const& event) override;
    // Turns the page of every named label or menu button whose text has another one; true when
    // none had.
    virtual bool donePaging();

    // Script control.
    void advance(unsigned frames, delayType type);
    void jumpToSegment(unsigned segment, unsigned frames, delayType type);
    // True when the step of the current segment may run this frame.
    bool preUpdate();
    void postUpdate() {}
    // A type-2 wait has no event of its own: the script ends it by changing the wait.
    void waitForEvent() {}
    void waitToContinue();
    void tapToContinue();

    // Named objects. The cutscene owns them while they are named.
    void addObj(std::string const& name, Object* object, basic_sVector<int> const& position, ScreenChoice screen,
                int priority);
    template <class T>
    ObjectWrapper addNew(std::string const& name, std::string const& resource, basic_sVector<int> const& position,
                         ScreenChoice screen);
    ObjectWrapper addText(std::string const& name, std::string const& font, basic_sVector<int> const& position,
                          ScreenChoice screen);
    MenuButton* addBubble(std::string const& name, std::string const& buttonResource,
                          basic_sVector<int> const& position, std::string const& font, ScreenChoice screen);
    NewButton* addButton(std::string const& name, std::string const& buttonResource, basic_sVector<int> const& position,
                         ButtonHandler const& handler, ScreenChoice screen, ButtonDelayBehavior behavior);
    Object* getObj(std::string const& name);
    Object const* getObj(std::string const& name) const;
    bool hasObj(std::string const& name) const;
    NewSpriteObject* getNSO(std::string const& name);
    bool hasEffects(std::string const& name) const;
    int getOpacity(std::string const& name) const;
    basic_sVector<int> getPosition(std::string const& name) const;
    void delObj(std::string const& name);
    void abandonObj(std::string const& name);
    void clearObjs();
    void clearAnimDelays();
    void delayAnim(std::string const& name, unsigned frames);
    void updateAnimDelayCounters();

    // Screens and backgrounds.
    void setBg(std::string const& name, ScreenChoice screen);
    void showBg(ScreenChoice screen);
    void hideBg(ScreenChoice screen);
    void wipeInScreen(ScreenChoice screen, Wiper::Effect effect);
    void wipeOutScreen(ScreenChoice screen, Wiper::Effect effect);
    void fadeBg(std::string const& bgName, std::string const& coverSprite, ScreenChoice screen, bool fadeOut,
                bool fadeIn, unsigned startFrame, unsigned duration, unsigned short colour, int priority);

    // The screen root and the background layer of a screen choice.
    static Screen* screenRoot(ScreenChoice screen);
    static unsigned bgLayer(ScreenChoice screen) { return screen == SCREEN_TOP ? 0u : 1u; }

    // Field access.
    int getId() const { return m_id; }
    unsigned getSegment() const { return m_segment; }
    int getDelay() const { return m_delay; }
    delayType getDelayType() const { return m_delayType; }
    bool getTapped() const { return m_tapped; }
    bool getShowTapPrompt() const { return m_showTapPrompt; }
    void setShowTapPrompt(bool show) { m_showTapPrompt = show; }
    int getTapSoundId() const { return m_tapSoundId; }
    basic_sVector<int> const& getPromptPosition() const { return m_promptPosition; }
    void setPromptPosition(basic_sVector<int> const& position) { m_promptPosition = position; }
    std::map<std::string, Object*> const& getObjects() const { return m_objects; }
    std::map<std::string, unsigned> const& getButtonIds() const { return m_buttonIds; }
    std::map<std::string, int32_t> const& getAnimDelays() const { return m_animDelays; }

protected:
    std::map<std::string, Object*> m_objects;
    std::map<std::string, unsigned> m_buttonIds;
    std::map<unsigned, ButtonHandlerData> m_buttonHandlers;
    std::map<std::string, int32_t> m_animDelays;
    std::string m_promptSprite;
    basic_sVector<int> m_promptPosition;
    int m_id;
    unsigned m_segment = 0;
    int m_delay = 0;
    delayType m_delayType = DELAY_CONTINUE;
    int m_tapSoundId;
    bool m_tapped = false;
    bool m_showTapPrompt = true;
};

template <>
ObjectWrapper CutsceneImpl::addNew<NewSpriteObject>(std::string const& name, std::string const& resource,
                                                    basic_sVector<int> const& position, ScreenChoice screen);
template <>
ObjectWrapper CutsceneImpl::addNew<NewButton>(std::string const& name, std::string const& resource,
                                              basic_sVector<int> const& position, ScreenChoice screen);
template <>
ObjectWrapper CutsceneImpl::addNew<NewLabel>(std::string const& name, std::string const& font,
                                             basic_sVector<int> const& position, ScreenChoice screen);
template <>
ObjectWrapper CutsceneImpl::addNew<MenuButton>(std::string const& name, std::string const& resource,
                                               basic_sVector<int> const& position, ScreenChoice screen);
template <>
ObjectWrapper CutsceneImpl::addNew<NewBorderPanel>(std::string const& name, std::string const& resource,
                                                   basic_sVector<int> const& position, ScreenChoice screen);

}  // namespace dslib
