/*
 * Runs a slide show across two SlideShowScreen objects, main and sub, driven by a SlideShowScript.
 * Each screen keeps numbered text boxes whose FontOverlays reveal text at a typing delay that
 * input can speed up, plus numbered sprites that it deletes itself. Each update, the player runs
 * the script, then decides from the screens' typing state and the showPrompt variable whether the
 * prompt shows. It turns both screens' pages on a next-page script event and owns one extra sprite
 * placed by setSprite.
 */
#include "dslib/media/SlideShowPlayer.h"

#include <algorithm>
#include <vector>

#include "dslib/core/GlobalTable.h"
#include "dslib/core/Utils.h"
#include "dslib/gfx/BGManager.h"
#include "dslib/gfx/NewSprite.h"
#include "dslib/gfx/Screen.h"
#include "dslib/gfx/Screens.h"
#include "dslib/input/Input.h"
#include "dslib/resource/ResourceManager.h"
#include "dslib/text/FontOverlay.h"

namespace dslib {

namespace {

constexpr int kOne = 4096;
constexpr uint16_t kWholePage = 0xFFFF;  // a typed count of -1
// Bit in a billboard's flags that setSprite sets or clears to mirror the sprite horizontally.
constexpr uint8_t kMirrorX = 0x02;

NewSpriteObject* spriteFrom(const std::string& name)
{
    ResourceManager* resources = theDSLib.m_pResourceManager;
    return new NewSpriteObject(resources ? resources->get(name) : ResourceRef<ResourceData, 0>(),
                               NewSpriteObject::TYPE_BILLBOARD, true);
}

}  // namespace

void SlideShowScript::evaluate(ScriptCommand const* command, Object* object)
{
    // Doing nothing here would leave every command of a slide show unrun, its pages never turned:
    // the commands go to the script players below.
    ObjectScript::evaluate(command, object);
}

int SlideShowScript::getWipeSpeed() const
{
    // The script variable wipeSpeed overrides the default of kOne when it is set.
    return isGlobalVarSet("wipeSpeed") ? getGlobalVar("wipeSpeed") : kOne;
}

// The prompt sprite is centred, looping and hidden, and is added to the screen only if its
// resource is not empty.
SlideShowScreen::SlideShowScreen(const ResourceRef<ResourceData, 0>& prompt)
    : m_prompt(prompt, NewSpriteObject::TYPE_BILLBOARD, true)
{
    m_prompt.setCenter(NewSpriteObject::PIVOT_CENTER);
    m_prompt.playAnim(true, false);
    m_prompt.setVisible(false);
    if (prompt) add(&m_prompt);
    if (Input* input = theDSLib.m_pInput) input->subscribeOnce(this);
}

SlideShowScreen::~SlideShowScreen()
{
    reset();
}

FontOverlay* SlideShowScreen::overlayOf(unsigned box) const
{
    const auto it = m_texts.find(box);
    return it != m_texts.end() ? it->second.overlay.get() : nullptr;
}

// Replaces any box with the same number. The text area is the box minus 10 pixels wide and minus 4
// pixels high. A negative size.y counts lines instead, for example fx(-3) with a 12-pixel pitch
// gives 36 pixels of height and an origin y of (36 + 4) * kOne.
void SlideShowScreen::setupText(unsigned box, char const* font, basic_sVector<int> const& position,
                                unsigned short colour, basic_sVector<int> const& size, unsigned short a, int b,
                                unsigned short c, bool flag)
{
    TextBox text;
    text.overlay.reset(FontOverlay::construct(std::string(font != nullptr ? font : "")));
    int originY = size.y;
    if (FontOverlay* overlay = text.overlay.get()) {
        overlay->m_color = colour & 0x7FFF;
        overlay->m_revealCounter = 0;
        overlay->m_areaWidth = (size.x >> 12) - 10;
        // The box's height only pages the text when the text is clipped to it.
        overlay->m_flags =
            uint8_t(overlay->m_flags | FontOverlay::FLAG_WRAP | FontOverlay::FLAG_CLIP | FontOverlay::FLAG_STALE);
        if (size.y < 0) {
            const int height = -(size.y >> 12) * overlay->getLinePitch();
            overlay->m_areaHeight = height;
            originY = (height + 4) * kOne;
        } else {
            overlay->m_areaHeight = (size.y >> 12) - 4;
        }
    }
    text.position = position;
    text.origin = basic_sVector<int>(size.x, originY, 0);
    text.a = a;
    text.c = c;
    text.priority = b;
    text.flag = flag;
    m_texts[box] = std::move(text);
}

// An unknown box is ignored. New text starts unrevealed at offset 0 and is revealed at the
// screen's current typing delay.
void SlideShowScreen::setText(unsigned box, std::wstring const& text)
{
    FontOverlay* overlay = overlayOf(box);
    if (overlay == nullptr) return;
    overlay->setText(text.c_str());
    overlay->setTextOffset(0);
    overlay->m_revealCounter = 0;
    overlay->m_pageShown = 0;
    overlay->m_revealCost = uint16_t(m_typingDelay);
}

void SlideShowScreen::setText(unsigned box, std::string const& text)
{
    setText(box, stringToWstring(text));
}

void SlideShowScreen::setTextPriority(unsigned box, int priority)
{
    const auto it = m_texts.find(box);
    if (it != m_texts.end()) it->second.priority = priority;
}

void SlideShowScreen::setTextAlignment(unsigned box, int alignment)
{
    FontOverlay* overlay = overlayOf(box);
    if (overlay == nullptr) return;
    // 1 centres, 2 right-aligns and anything else left-aligns. The stale bit is raised with the
    // change.
    const uint8_t bits = alignment == 1 ? FontOverlay::FLAG_HALIGN_CENTER
                         : alignment == 2 ? FontOverlay::FLAG_HALIGN_RIGHT
                                          : 0;
    overlay->m_flags = uint8_t((overlay->m_flags & ~FontOverlay::FLAG_HALIGN_MASK) | bits | FontOverlay::FLAG_STALE);
}

void SlideShowScreen::clearText(unsigned box)
{
    m_texts.erase(box);
}

// Any sprite already under n is deleted first, so each number holds at most one sprite.
void SlideShowScreen::loadSprite(unsigned n, std::string const& name)
{
    clearSprite(n);
    NewSpriteObject* sprite = spriteFrom(name);
    m_sprites[n] = sprite;
    add(sprite);
}

void SlideShowScreen::clearSprite(unsigned n)
{
    const auto it = m_sprites.find(n);
    if (it == m_sprites.end()) return;
    NewSpriteObject* sprite = it->second;
    m_sprites.erase(it);
    delete sprite;
}

void SlideShowScreen::clearAllSprites()
{
    // Swapped out first, so m_sprites is already empty while the deletes run.
    std::map<unsigned, NewSpriteObject*> sprites;
    sprites.swap(m_sprites);
    for (auto& entry : sprites) delete entry.second;
}

void SlideShowScreen::nextPage()
{
    for (auto& entry : m_texts) {
        if (entry.second.overlay) entry.second.overlay->nextPage();
    }
}

// A box whose m_pageShown is still 0 counts as typing. One such box on a screen is enough.
bool SlideShowScreen::isTypingText() const
{
    for (const auto& entry : m_texts) {
        if (entry.second.overlay && entry.second.overlay->m_pageShown == 0) return true;
    }
    return false;
}

bool SlideShowScreen::isPaged() const
{
    for (const auto& entry : m_texts) {
        const FontOverlay* overlay = entry.second.overlay.get();
        if (overlay != nullptr && overlay->m_pageShown != 0 && overlay->m_pageEnd < overlay->getText().size()) {
            return true;
        }
    }
    return false;
}

// A new touch reveals the whole current page at once. Holding key bit 0 adds 2 to the reveal count
// per event, capped at the whole page.
void SlideShowScreen::receive(Event<InputEvent> const& event)
{
    if (event.data == nullptr) return;
    const InputEvent& input = *event.data;
    for (auto& entry : m_texts) {
        FontOverlay* overlay = entry.second.overlay.get();
        if (overlay == nullptr) continue;
        if (input.touching && !input.lastTouching) {
            overlay->m_revealCounter = kWholePage;
        } else if ((input.keys & 1) != 0) {
            // Held at the whole page: two more would wrap the count round to the page's start.
            overlay->m_revealCounter = uint16_t(std::min<unsigned>(kWholePage, overlay->m_revealCounter + 2u));
        }
    }
}

void SlideShowScreen::reset()
{
    m_texts.clear();
    clearAllSprites();
}

// Both screens share the prompt resource and are children of the player. showPrompt starts at 1,
// and the player listens to its own script.
SlideShowPlayer::SlideShowPlayer(const ResourceRef<ResourceData, 0>& prompt) : m_main(prompt), m_sub(prompt)
{
    m_main.setCameraIndices(0, 0);
    m_sub.setCameraIndices(0, 0);
    add(&m_main);
    add(&m_sub);
    ScriptPlayer::setGlobalVar("showPrompt", 1);
    m_script.subscribe(this);
}

SlideShowPlayer::~SlideShowPlayer()
{
    reset();
}

void SlideShowPlayer::update()
{
    Watch watch(this);
    m_script.update(this);
    // A listener of the script may have deleted this slide show.
    if (watch.gone()) return;
    const bool typing = m_main.isTypingText() || m_sub.isTypingText();
    // The prompt shows only when neither screen is typing and showPrompt is not zero.
    m_promptShown = !typing && ScriptPlayer::getGlobalVar("showPrompt") != 0 ? 1 : 0;
}

void SlideShowPlayer::receive(Event<ScriptEvent> const& event)
{
    if (event.data == nullptr || event.data->code != kNextPageEvent) return;
    m_main.nextPage();
    m_sub.nextPage();
    // Each next-page event turns every box on both screens and clears m_paged.
    m_paged = 0;
}

// Removes only the sprite placed by setSprite. The member is cleared before the delete.
void SlideShowPlayer::reset()
{
    NewSpriteObject* sprite = m_sprite;
    m_sprite = nullptr;
    delete sprite;
}

void SlideShowPlayer::enableDelay(unsigned delay)
{
    m_main.setTypingDelay(int(delay));
    m_sub.setTypingDelay(int(delay));
}

// Works on a copy of the running effects because finishing one can change the list. Each effect
// still listed and alive is finished before the screen moves, and the move is skipped if the
// screen was deleted meanwhile.
void SlideShowPlayer::moveScreen(SlideShowScreen& screen, basic_sVector<int> const& position)
{
    Watch watch(&screen);
    const std::vector<TemplateEffect<Object>*> running(screen.getRunningEffects().begin(),
                                                       screen.getRunningEffects().end());
    for (TemplateEffect<Object>* effect : running) {
        // A finish listener may end or delete the effects after it, or the screen itself.
        const auto& now = screen.getRunningEffects();
        if (std::find(now.begin(), now.end(), effect) == now.end() || !effect->isAlive()) continue;
        effect->finish();
        if (watch.gone()) return;
    }
    screen.setPosition(position);
}

void SlideShowPlayer::setPosMain(basic_sVector<int> const& position)
{
    moveScreen(m_main, position);
}

void SlideShowPlayer::setPosSub(basic_sVector<int> const& position)
{
    moveScreen(m_sub, position);
}

void SlideShowPlayer::loadBitmap(std::string const& name, bool top, unsigned layer)
{
    BGManager* backgrounds = theDSLib.m_pBGManager;
    // A configured BGManager takes the layer and ignores top. Otherwise the chosen screen loads
    // the bitmap itself.
    if (backgrounds != nullptr && backgrounds->isConfigured()) {
        backgrounds->setBg(layer, name, false);
        return;
    }
    if (const Screens* screens = theDSLib.m_pScreens) {
        (top ? screens->m_topScreen : screens->m_bottomScreen)->setBg(name, layer, -1);
    }
}

void SlideShowPlayer::setSprite(bool main, basic_sVector<int> const& position, char const* name, bool flipX)
{
    // Always removes the previous extra sprite. A null or empty name leaves none.
    reset();
    if (name == nullptr || *name == '\0') return;
    NewSpriteObject* sprite = spriteFrom(name);
    sprite->setPosition(position);
    if (BillboardNewSprite* billboard = sprite->getSprite()) {
        // Sets the mirror bit for flipX and clears it otherwise, leaving the other flag bits as
        // they were.
        billboard->m_flags = uint8_t(flipX ? (billboard->m_flags | kMirrorX) : (billboard->m_flags & ~kMirrorX));
    }
    sprite->playAnim(true, false);
    m_sprite = sprite;
    (main ? m_main : m_sub).add(sprite);
}

}  // namespace dslib
