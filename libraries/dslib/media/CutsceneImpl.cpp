/*
 * Runs a scripted cutscene in segments. A step calls advance or jumpToSegment to set the next
 * segment and a kind of delay, and preUpdate counts that delay down each frame, returning true
 * once the next step may run. Objects are made by the addNew specialisations, kept by name in
 * m_objects and attached to the top or bottom screen root; delObj, clearObjs and abandonObj take
 * them out again. Input events raise a tap flag that tapToContinue consumes, turning text pages
 * before it lets the cutscene go on, while button events go to the handlers registered through
 * addButton. fadeBg drives a full-screen cover sprite through fade effects, and BGFadeEffect swaps
 * the background under it once the cover is opaque.
 */
#include "dslib/media/CutsceneImpl.h"

#include "../scene/FrameManagers.h"
#include "../scene/ScreenAccess.h"
#include "dslib/core/GlobalTable.h"
#include "dslib/effects/KillEffect.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/ScreenSize.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/scene/BaseGame.h"
#include "dslib/scene/ClassId.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/RootObject.h"
#include "dslib/sound/Sound.h"
#include "dslib/text/FontObject.h"
#include "dslib/text/FontOverlay.h"
#include "dslib/ui/MenuButton.h"
#include "dslib/ui/NewBorderPanel.h"
#include "dslib/ui/NewButton.h"
#include "dslib/ui/NewLabel.h"
#include "dslib/ui/QuestionDialog.h"

namespace dslib {

namespace {

// Name of the tap prompt sprite in m_objects: tapToContinue creates and shows it under this name,
// and the input handler looks it up to decide whether to play the tap sound.
char const* const kPromptName = "tapToContinue";
char const* const kMenuButtonFont = "/fonts/smallUI.fnt";
// Wrap, clip and both stale bits: the texts of the cutscene wrap inside their area.
constexpr uint8_t kTextFlags = FontOverlay::FLAG_WRAP | FontOverlay::FLAG_CLIP | FontOverlay::FLAG_STALE;
constexpr int kMenuButtonOpacity = 3809;

// Converts whole pixels to the 12-fraction-bit fixed point used for positions and scales, for
// example fx(128) = 128 << 12 = 524288. The shift goes through uint32_t so that a negative pixel
// count never reaches a signed left shift.
int fx(int pixels) { return static_cast<int>(static_cast<uint32_t>(pixels) << 12); }

// Gives an empty reference when there is no resource manager, so the sprite constructors always
// receive a reference.
ResourceRef<ResourceData, 0> lookUp(std::string const& name) {
    ResourceManager* resources = theDSLib.m_pResourceManager;
    return resources != nullptr ? resources->get(name) : ResourceRef<ResourceData, 0>();
}

// The text area of a caption becomes the size of its button's box.
void fitCaption(MenuButton& button, FontOverlay& overlay) {
    // The box is in fixed point. The difference is taken in 64 bits before shifting back to
    // pixels, so a wide box cannot overflow int, for example minX 0 and maxX fx(100) give an area
    // 100 pixels wide.
    basic_sBox<int> const& box = static_cast<NewButton const&>(button).getBoundingBox();
    overlay.m_flags |= kTextFlags;
    overlay.m_areaWidth = static_cast<int>((static_cast<int64_t>(box.maxX) - box.minX) >> 12);
    overlay.m_areaHeight = static_cast<int>((static_cast<int64_t>(box.maxY) - box.minY) >> 12);
}

// The overlay whose pages donePaging turns: a menu button's caption or a label's text.
FontOverlay* pagedOverlay(Object* object) {
    // instanceOf picks the branch and dynamic_cast confirms it. Any other object, or a failed
    // cast, gives null, and donePaging skips it.
    if (object->instanceOf(CLASS_MENU_BUTTON)) {
        MenuButton* button = dynamic_cast<MenuButton*>(object);
        return button != nullptr ? button->getLabel().getOverlay() : nullptr;
    }
    if (object->instanceOf(CLASS_LABEL)) {
        NewLabel* label = dynamic_cast<NewLabel*>(object);
        return label != nullptr ? label->getOverlay() : nullptr;
    }
    return nullptr;
}

}  // namespace

// A FadeEffect that also carries a background name and a screen, so fadeBg's fade out can change
// the background at its end.
BGFadeEffect::BGFadeEffect(unsigned endFrame, int targetOpacity, unsigned startFrame, int startOpacity,
                           std::string const& bgName, ScreenChoice screen)
    : FadeEffect(endFrame, targetOpacity, startFrame, startOpacity), m_bgName(bgName), m_screen(screen) {}

BGFadeEffect::~BGFadeEffect() = default;

void BGFadeEffect::init() { FadeEffect::init(); }

// After the base fade step, the background is swapped only on the frame the counter reaches
// m_endFrame of a fade toward 4096 (opaque), so the change happens while the cover hides the
// screen. An empty name skips the swap.
void BGFadeEffect::run() {
    FadeEffect::run();
    if (m_counter != m_endFrame || m_targetOpacity != 4096 || m_bgName.empty()) {
        return;
    }
    if (BGManager* backgrounds = theDSLib.m_pBGManager) {
        backgrounds->setBg(CutsceneImpl::bgLayer(m_screen), m_bgName, false);
    }
}

// The prompt sits at the horizontal centre, 12 pixels above the bottom edge, in fixed point. The
// cutscene listens to input from construction on.
CutsceneImpl::CutsceneImpl(int id, std::string const& promptSprite, int tapSoundId)
    : m_promptSprite(promptSprite),
      m_promptPosition(fx(LCD_WIDTH_HALF), fx(LCD_HEIGHT - 12), 0),
      m_id(id),
      m_tapSoundId(tapSoundId) {
    if (Input* input = theDSLib.m_pInput) {
        input->subscribeOnce(static_cast<Listener<InputEvent>*>(this));
    }
}

// The listener bases drop the subscriptions to the input and to every button left.
CutsceneImpl::~CutsceneImpl() { clearObjs(); }

// Handlers are keyed by button id. While a delay is still running, only handlers marked
// RUN_DURING_DELAY are called; other presses are dropped, not queued.
void CutsceneImpl::receive(Event<ButtonEvent> const& event) {
    ButtonEvent const& data = *event.data;
    auto const found = m_buttonHandlers.find(data.id);
    if (found == m_buttonHandlers.end()) {
        return;
    }
    if (m_delay != 0 && found->second.delayBehavior != RUN_DURING_DELAY) {
        return;
    }
    // A copy: the handler may replace its own entry.
    ButtonHandler const handler = found->second.handler;
    handler(data.state, *this);
}

// Acts only on the frame a touch begins (touching now, not touching last frame), and never while a
// question dialog is on screen.
void CutsceneImpl::receive(Event<InputEvent> const& event) {
    InputEvent const& input = *event.data;
    if (QuestionDialog::ms_dialogsOnScreen != 0 || !input.touching || input.lastTouching) {
        return;
    }
    // The tap counts toward continuing only when the cutscene waits for a tap and its delay has
    // run out. Earlier taps are ignored, not remembered.
    if (m_delayType == DELAY_TAP_TO_CONTINUE && m_delay <= 0) {
        m_tapped = true;
    }
    // A sound id of -1 means no tap sound. Otherwise the sound plays whenever the prompt is
    // visible, whatever the delay kind.
    if (m_tapSoundId == -1 || !m_showTapPrompt) {
        return;
    }
    Object const* prompt = getObj(kPromptName);
    if (prompt != nullptr && (prompt->getFlags() & Object::FLAG_VISIBLE) != 0) {
        if (Sound* sound = theDSLib.m_pSound) {
            sound->playSound(static_cast<unsigned>(m_tapSoundId), 127, 128, 0, 0);
        }
    }
}

// Turns every paged overlay that has not yet reached the end of its text to its next page. The
// method returns true only if all of them were already on their last page, so one tap turns all
// pages together and a further tap is needed to continue.
bool CutsceneImpl::donePaging() {
    bool done = true;
    for (auto const& entry : m_objects) {
        FontOverlay* overlay = pagedOverlay(entry.second);
        if (overlay != nullptr && overlay->m_pageEnd != overlay->getText().size()) {
            overlay->nextPage();
            done = false;
        }
    }
    return done;
}

// Moves to the next segment. For DELAY_WAIT_FOR_WIPES the frame count is ignored in favour of a
// delay of 1.
void CutsceneImpl::advance(unsigned frames, delayType type) {
    ++m_segment;
    // A wipe requested by the step starts only in this frame's post-frame: one frame of delay keeps
    // the wait from seeing the wipers idle before it.
    m_delay = type == DELAY_WAIT_FOR_WIPES ? 1 : static_cast<int>(frames);
    m_delayType = type;
}

// Unlike advance, this sets the segment directly and uses the given frame count even for a wipe
// wait.
void CutsceneImpl::jumpToSegment(unsigned segment, unsigned frames, delayType type) {
    m_segment = segment;
    m_delay = static_cast<int>(frames);
    m_delayType = type;
}

// Returns false during a wipe out or a game state switch. In that phase the delay countdown and
// the animation delays are frozen too, because it returns before reaching them.
bool CutsceneImpl::preUpdate() {
    if (BaseGame const* game = theDSLib.m_pBaseGame) {
        if (game->m_phase == BaseGame::PHASE_WIPE_OUT || game->m_phase == BaseGame::PHASE_SWITCH) {
            return false;
        }
    }
    if (!m_animDelays.empty()) {
        updateAnimDelayCounters();
    }
    // Clamped at zero so the checks of m_delay <= 0 and m_delay == 0 below hold once the delay is
    // spent.
    m_delay -= RootObject::ms_frameTime;
    if (m_delay < 0) {
        m_delay = 0;
    }
    // Tap and timed waits only switch m_delayType to DELAY_CONTINUE, so the step runs at the next
    // preUpdate. DELAY_WAIT_FOR_EVENT waits until something else, such as advance or
    // jumpToSegment, changes the delay kind.
    switch (m_delayType) {
    case DELAY_TAP_TO_CONTINUE:
        tapToContinue();
        return false;
    case DELAY_TIMED:
        waitToContinue();
        return false;
    case DELAY_WAIT_FOR_EVENT:
        return false;
    case DELAY_WAIT_FOR_WIPES:
        // Needs both the spent delay and both wipesReady checks, so a wipe started this frame is
        // not mistaken for one already finished.
        return m_delay == 0 && frame_managers::wipesReady(true) && frame_managers::wipesReady(false);
    case DELAY_CONTINUE:
        return true;
    }
    // Any delay kind not listed never lets the cutscene continue.
    return false;
}

void CutsceneImpl::waitToContinue() {
    if (m_delay <= 0) {
        m_delayType = DELAY_CONTINUE;
    }
}

// Nothing happens until the delay is spent. After that the prompt follows m_showTapPrompt on every
// frame and is created on first need. A pending tap first turns pages. Only when donePaging finds
// nothing left to turn is the prompt hidden and the cutscene released. The tap is consumed either
// way.
void CutsceneImpl::tapToContinue() {
    if (m_delay > 0) {
        return;
    }
    Object* prompt = getObj(kPromptName);
    if (m_showTapPrompt) {
        if (prompt != nullptr) {
            prompt->setVisible(true);
        } else {
            // Created on the bottom screen at m_promptPosition, with kPromptPriority replacing the
            // kObjectPriority that addNew gave it.
            prompt = addNew<NewSpriteObject>(kPromptName, m_promptSprite, m_promptPosition, SCREEN_BOTTOM).object;
            prompt->setPriority(kPromptPriority);
        }
    } else if (prompt != nullptr) {
        prompt->setVisible(false);
    }
    if (!m_tapped) {
        return;
    }
    if (donePaging()) {
        if (prompt != nullptr) {
            prompt->setVisible(false);
        }
        m_delayType = DELAY_CONTINUE;
    }
    m_tapped = false;
}

// Null when no Screens object exists. Every caller checks for that and then does nothing.
Screen* CutsceneImpl::screenRoot(ScreenChoice screen) {
    Screens* screens = theDSLib.m_pScreens;
    if (screens == nullptr) {
        return nullptr;
    }
    return screen == SCREEN_TOP ? screens->m_topScreen : screens->m_bottomScreen;
}

// A null object is ignored. FLAG_OWNED is lowered here and raised again only by fadeBg when it
// gives its cover up, so objects stay under the cutscene's control until delObj passes them to
// letGo.
void CutsceneImpl::addObj(std::string const& name, Object* object, basic_sVector<int> const& position,
                          ScreenChoice screen, int priority) {
    if (object == nullptr) {
        return;
    }
    object->lowerFlags(Object::FLAG_OWNED);
    object->setPriority(priority);
    object->setPosition(position);
    object->setCameraIndices(0, 0);
    // The same object added again under its own name must not be deleted as the earlier entry.
    auto const existing = m_objects.find(name);
    // Replacing a different object under a taken name releases the old one first. Re-adding the
    // same object only refreshes its settings.
    if (existing != m_objects.end() && existing->second != object) {
        delObj(name);
    }
    m_objects[name] = object;
    // The object is added to the screen root on each call, including a repeat call with the same
    // object.
    if (Screen* root = screenRoot(screen)) {
        root->add(object);
    }
}

template <>
ObjectWrapper CutsceneImpl::addNew<NewSpriteObject>(std::string const& name, std::string const& resource,
                                                    basic_sVector<int> const& position, ScreenChoice screen) {
    // The sprite is built from the resource looked up by name (an empty reference without a
    // resource manager) and starts its default animation before being added.
    NewSpriteObject* sprite = new NewSpriteObject(lookUp(resource), NewSpriteObject::TYPE_BILLBOARD, true);
    sprite->playAnimUsingDefaults(false);
    addObj(name, sprite, position, screen, kObjectPriority);
    return ObjectWrapper{sprite};
}

template <>
ObjectWrapper CutsceneImpl::addNew<NewButton>(std::string const& name, std::string const& resource,
                                              basic_sVector<int> const& position, ScreenChoice screen) {
    // Shared by every cutscene, so that ids never repeat.
    static unsigned s_buttonId = 0;
    // Ids come from a single static counter, so two buttons never share an id, even across
    // cutscenes.
    unsigned const id = s_buttonId++;
    NewButton* button = new NewButton(id, resource, true);
    // m_buttonIds maps the name to this id. addButton keys the handler by it, and getNSO uses it
    // to accept the object as a button.
    button->subscribeOnce(static_cast<Listener<ButtonEvent>*>(this));
    m_buttonIds[name] = id;
    addObj(name, button, position, screen, kObjectPriority);
    return ObjectWrapper{button};
}

template <>
ObjectWrapper CutsceneImpl::addNew<NewLabel>(std::string const& name, std::string const& font,
                                             basic_sVector<int> const& position, ScreenChoice screen) {
    // The label starts with empty text, centred horizontally and aligned to the top. The text
    // flags make its text wrap and clip inside its area.
    NewLabel* label = new NewLabel(font.c_str(), std::wstring(), NewLabel::HOR_CENTER, NewLabel::VER_TOP,
                                   std::string(), 4096, false);
    if (FontOverlay* overlay = label->getOverlay()) {
        overlay->m_flags |= kTextFlags;
    }
    addObj(name, label, position, screen, kObjectPriority);
    return ObjectWrapper{label};
}

template <>
ObjectWrapper CutsceneImpl::addNew<MenuButton>(std::string const& name, std::string const& resource,
                                               basic_sVector<int> const& position, ScreenChoice screen) {
    // Starts with an empty caption in the small UI font and its sprite animation looping.
    MenuButton* button = new MenuButton(std::wstring(), 0, resource, true, 0, kMenuButtonFont);
    NewSpriteObject* sprite = button->getSprite();
    if (sprite != nullptr) {
        sprite->playAnim(true, false);
    }
    button->setOpacity(kMenuButtonOpacity);
    // Centred on its position: by the pivot of its sprite (where the frames hang from), else by the
    // centre of its own box.
    basic_sVector<int> reference;
    if (sprite != nullptr && sprite->getSprite() != nullptr) {
        reference = sprite->getSprite()->m_center;
    } else {
        basic_sBox<int> const& box = static_cast<NewButton const*>(button)->getBoundingBox();
        reference = basic_sVector<int>((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2, (box.minZ + box.maxZ) / 2);
    }
    // The offset is the negated reference point, so that point lands on the given position. For
    // example, a pivot at (fx(32), fx(16), 0) gives an offset of (-fx(32), -fx(16), 0).
    // FLAG_OFFSET is raised only when the offset is not zero.
    basic_sVector<int> const offset(-reference.x, -reference.y, -reference.z);
    button->setOffset(offset);
    if (offset.x != 0 || offset.y != 0 || offset.z != 0) {
        button->raiseFlags(Object::FLAG_OFFSET);
    }
    // The caption is centred on the button, and its text area is fitted to the button's box before
    // reposition lays it out.
    NewLabel& label = button->getLabel();
    label.setPriority(kObjectPriority);
    label.setHorAlign(NewLabel::HOR_PARENT_CENTER);
    label.setVerAlign(NewLabel::VER_PARENT_CENTER);
    if (FontOverlay* overlay = label.getOverlay()) {
        fitCaption(*button, *overlay);
    }
    label.reposition();
    // Menu buttons use kMenuButtonPriority rather than kObjectPriority.
    addObj(name, button, position, screen, kMenuButtonPriority);
    return ObjectWrapper{button};
}

template <>
ObjectWrapper CutsceneImpl::addNew<NewBorderPanel>(std::string const& name, std::string const& resource,
                                                   basic_sVector<int> const& position, ScreenChoice screen) {
    NewBorderPanel* panel = new NewBorderPanel(0, resource);
    addObj(name, panel, position, screen, kObjectPriority);
    return ObjectWrapper{panel};
}

ObjectWrapper CutsceneImpl::addText(std::string const& name, std::string const& font,
                                    basic_sVector<int> const& position, ScreenChoice screen) {
    return addNew<NewLabel>(name, font, position, screen);
}

// Builds a menu button, then switches its caption to the given font. The current text is set again
// under the new font, its offset reset to 0 and its area refitted to the box before the label is
// repositioned.
MenuButton* CutsceneImpl::addBubble(std::string const& name, std::string const& buttonResource,
                                    basic_sVector<int> const& position, std::string const& font,
                                    ScreenChoice screen) {
    MenuButton* button = addNew<MenuButton>(name, buttonResource, position, screen).as<MenuButton>();
    NewLabel& label = button->getLabel();
    if (ShadowFontObject* text = label.getTextObject()) {
        text->setFont(font.c_str(), true);
        if (FontOverlay* overlay = text->getOverlay()) {
            std::wstring const current = overlay->getText();
            overlay->setText(current.c_str());
            overlay->setTextOffset(0);
            fitCaption(*button, *overlay);
        }
    }
    label.reposition();
    return button;
}

NewButton* CutsceneImpl::addButton(std::string const& name, std::string const& buttonResource,
                                   basic_sVector<int> const& position, ButtonHandler const& handler,
                                   ScreenChoice screen, ButtonDelayBehavior behavior) {
    // Without a handler no button is created and null is returned.
    if (!handler) {
        return nullptr;
    }
    NewButton* button = addNew<NewButton>(name, buttonResource, position, screen).as<NewButton>();
    // The handler is stored under the id addNew just recorded for this name, so a later button
    // with the same name takes over the name's entry in m_buttonIds.
    m_buttonHandlers[m_buttonIds[name]] = ButtonHandlerData{handler, behavior};
    return button;
}

Object* CutsceneImpl::getObj(std::string const& name) {
    auto const found = m_objects.find(name);
    return found != m_objects.end() ? found->second : nullptr;
}

Object const* CutsceneImpl::getObj(std::string const& name) const {
    auto const found = m_objects.find(name);
    return found != m_objects.end() ? found->second : nullptr;
}

bool CutsceneImpl::hasObj(std::string const& name) const { return m_objects.count(name) != 0; }

// Returns sprite objects directly, and buttons through their own sprite, but only buttons made by
// addNew<NewButton>, whose names are in m_buttonIds. Anything else gives null.
NewSpriteObject* CutsceneImpl::getNSO(std::string const& name) {
    Object* object = getObj(name);
    if (object == nullptr) {
        return nullptr;
    }
    // By type as well as by id: a sprite game object answers the sprite object's id but is none.
    if (object->instanceOf(CLASS_SPRITE_OBJECT)) {
        return dynamic_cast<NewSpriteObject*>(object);
    }
    if (object->instanceOf(CLASS_BUTTON) && m_buttonIds.count(name) != 0) {
        NewButton* button = dynamic_cast<NewButton*>(object);
        return button != nullptr ? button->getSprite() : nullptr;
    }
    return nullptr;
}

bool CutsceneImpl::hasEffects(std::string const& name) const {
    Object const* object = getObj(name);
    return object != nullptr && object->TemplateEffectObject<Object>::hasEffects();
}

int CutsceneImpl::getOpacity(std::string const& name) const {
    Object const* object = getObj(name);
    // A name not found gives 4096 for opacity and the origin for position, not an error.
    return object != nullptr ? object->getOpacity() : 4096;
}

basic_sVector<int> CutsceneImpl::getPosition(std::string const& name) const {
    Object const* object = getObj(name);
    return object != nullptr ? object->getPosition() : basic_sVector<int>(0, 0, 0);
}

// The entry is erased before letGo, so the map never holds the released pointer. Any animation
// delay or button handler for the name stays behind.
void CutsceneImpl::delObj(std::string const& name) {
    auto const found = m_objects.find(name);
    if (found == m_objects.end()) {
        return;
    }
    Object* object = found->second;
    m_objects.erase(found);
    Object::letGo(object);
}

// Forgets the name and its animation delay without releasing the object. Whatever else refers to
// the object decides its fate from then on, as the cover in fadeBg does.
void CutsceneImpl::abandonObj(std::string const& name) {
    m_objects.erase(name);
    m_animDelays.erase(name);
}

// Deletes by the first key again and again because delObj erases entries, which would break a
// running iteration.
void CutsceneImpl::clearObjs() {
    while (!m_objects.empty()) {
        delObj(m_objects.begin()->first);
    }
    clearAnimDelays();
}

void CutsceneImpl::clearAnimDelays() { m_animDelays.clear(); }

// Deactivates the sprite and records the frame count. emplace keeps an existing delay for the same
// name instead of replacing it. A name without a sprite is ignored.
void CutsceneImpl::delayAnim(std::string const& name, unsigned frames) {
    NewSpriteObject* sprite = getNSO(name);
    if (sprite == nullptr) {
        return;
    }
    sprite->setActive(false);
    m_animDelays.emplace(name, static_cast<int32_t>(frames));
}

// Called from each preUpdate. A delay of 3 counts 3, 2, 1, 0, and the sprite restarts on the
// fourth call. The entry is erased even if its sprite has gone.
void CutsceneImpl::updateAnimDelayCounters() {
    for (auto it = m_animDelays.begin(); it != m_animDelays.end();) {
        // Only the low 12 bits count: a delay of a multiple of 4096 frames starts at once.
        if ((it->second & 0xFFF) != 0) {
            --it->second;
            ++it;
            continue;
        }
        if (NewSpriteObject* sprite = getNSO(it->first)) {
            int const opacity = sprite->getOpacity();
            sprite->setActive(true);
            sprite->playAnim(false, false);
            // The opacity is read before playAnim and written back after it, so the sprite keeps
            // the opacity it had while held.
            sprite->setOpacity(opacity);
        }
        it = m_animDelays.erase(it);
    }
}

void CutsceneImpl::setBg(std::string const& name, ScreenChoice screen) {
    if (BGManager* backgrounds = theDSLib.m_pBGManager) {
        // The layer comes from bgLayer, so each screen has one fixed background layer.
        backgrounds->setBg(bgLayer(screen), name, false);
    }
}

void CutsceneImpl::showBg(ScreenChoice screen) {
    if (Screen* root = screenRoot(screen)) {
        int const planes = root->getVisiblePlane(root->m_mainScreen);
        // Sets the layer's bit in the root's visible-plane mask, for example layer 3 ORs in 0x8.
        // The other planes are kept.
        root->setVisiblePlane(planes | (1 << bgLayer(screen)), root->m_mainScreen);
    }
}

void CutsceneImpl::hideBg(ScreenChoice screen) {
    if (Screen* root = screenRoot(screen)) {
        int const planes = root->getVisiblePlane(root->m_mainScreen);
        // Clears only this layer's bit, leaving the other planes visible.
        root->setVisiblePlane(planes & ~(1 << bgLayer(screen)), root->m_mainScreen);
    }
}

void CutsceneImpl::wipeInScreen(ScreenChoice screen, Wiper::Effect effect) {
    if (Screen* root = screenRoot(screen)) {
        root->wipeIn(effect, nullptr);
    }
}

void CutsceneImpl::wipeOutScreen(ScreenChoice screen, Wiper::Effect effect) {
    if (Screen* root = screenRoot(screen)) {
        root->wipeOut(effect, nullptr);
    }
}

void CutsceneImpl::fadeBg(std::string const& bgName, std::string const& coverSprite, ScreenChoice screen,
                          bool fadeOut, bool fadeIn, unsigned startFrame, unsigned duration, unsigned short colour,
                          int priority) {
    // There is one cover per screen, found by name. It is made once and reused until a fade in
    // gives it up.
    std::string const coverName = screen == SCREEN_TOP ? "coverPixelTop" : "coverPixel";
    Object* cover = getObj(coverName);
    if (cover == nullptr) {
        cover = addNew<NewSpriteObject>(coverName, coverSprite, basic_sVector<int>(0, 0, 0), screen).object;
        cover->setPriority(priority);
    }
    int width = 0;
    int height = 0;
    screen_access::originScreenSize(width, height);
    cover->setColor(colour);
    // Scaled in fixed point to the screen size, with depth scale 4096. It starts transparent on
    // every call.
    cover->setScale(basic_sVector<int>(fx(width), fx(height), 4096));
    cover->setOpacity(0);

    unsigned const endFrame = startFrame + duration;
    // The fade out runs to opaque between startFrame and startFrame + duration. With a name,
    // BGFadeEffect swaps the background at its last frame.
    if (fadeOut) {
        if (!bgName.empty()) {
            BGFadeEffect* fade = new BGFadeEffect(endFrame, 4096, startFrame, cover->getOpacity(), bgName, screen);
            fade->setBlocking(true);
            cover->pushEffect(fade);
        } else {
            FadeEffect* fade = new FadeEffect(endFrame, 4096, startFrame, cover->getOpacity());
            fade->setBlocking(true);
            cover->pushEffect(fade);
        }
    } else {
        // Without a fade out, the background changes at once. A following fade in then starts from
        // an opaque cover, so the change stays hidden.
        if (fadeIn) {
            cover->setOpacity(4096);
        }
        // No name, no background to look for.
        if (!bgName.empty()) {
            setBg(bgName, screen);
        }
    }
    // Without a fade in, the cover stays tracked under its name and the next fadeBg reuses it.
    if (!fadeIn) {
        return;
    }
    // After a fade out the cover is opaque only once that fade is over: the fade in starts from the
    // opacity it finds then (a negative start), not from the 0 the cover has now, which would drop
    // the cover at once and show the background change.
    FadeEffect* fade = new FadeEffect(endFrame, 0, startFrame, fadeOut ? -1 : cover->getOpacity());
    fade->setBlocking(true);
    cover->pushEffect(fade);
    // After the fade in is queued the cover is handed off. A KillEffect follows the blocking
    // fades, FLAG_OWNED goes up again and abandonObj drops the name, so a later fadeBg builds a
    // new cover instead of reusing this one.
    cover->pushEffect(new KillEffect(0, KillEffect::ENDLESS));
    cover->raiseFlags(Object::FLAG_OWNED);
    abandonObj(coverName);
}

}  // namespace dslib
