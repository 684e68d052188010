// The scripted slide show: a scene object with one screen per handheld screen ("Main" and "Sub"),
// each holding numbered text boxes whose text types itself out, numbered sprites and a prompt
// sprite; a script drives it and pages the text by sending a script event; one free sprite can be
// placed on either screen.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "dslib/core/math/Vector.h"
#include "dslib/input/InputEvent.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "dslib/scene/Event.h"
#include "dslib/scene/NewSpriteObject.h"
#include "dslib/scene/Object.h"
#include "dslib/scene/ObjectScript.h"

namespace dslib {

class FontOverlay;

class SlideShowScript : public ObjectScript {
public:
    SlideShowScript() = default;
    explicit SlideShowScript(Script commands) : ObjectScript(commands) {}
    ~SlideShowScript() override = default;

    // No commands of its own: the script runs on those of the script players below it.
    void evaluate(ScriptCommand const* command, Object* object) override;
    // The global variable "wipeSpeed" when set, else 1.0 (20.12).
    int getWipeSpeed() const;
};

class SlideShowScreen : public Object, public Listener<InputEvent> {
public:
    struct TextBox {
        std::unique_ptr<FontOverlay> overlay;  // null when the font is missing
        basic_sVector<int> position;
        basic_sVector<int> origin;
        uint16_t a = 0;
        uint16_t c = 0;
        int32_t priority = 0;
        bool flag = false;
    };

    explicit SlideShowScreen(const ResourceRef<ResourceData, 0>& prompt);
    ~SlideShowScreen() override;

    // Nothing of its own: its sprites are children and update and draw themselves.
    void update() override {}
    void render() override {}
    // A touch that begins shows every box's page at once; key A held types two characters faster.
    void receive(Event<InputEvent> const& event) override;

    void setupText(unsigned box, char const* font, basic_sVector<int> const& position, unsigned short colour,
                   basic_sVector<int> const& size, unsigned short a, int b, unsigned short c, bool flag);
    void setText(unsigned box, std::wstring const& text);
    void setText(unsigned box, std::string const& text);
    void setTextPriority(unsigned box, int priority);
    // 1 centres the text, 2 aligns it to the right, anything else to the left.
    void setTextAlignment(unsigned box, int alignment);
    void clearText(unsigned box);

    void loadSprite(unsigned n, std::string const& name);
    void clearSprite(unsigned n);
    void clearAllSprites();

    void nextPage();
    // Some box is still typing its page.
    bool isTypingText() const;
    // Some box has typed its page but has more text after it.
    bool isPaged() const;
    void reset();

    void setTypingDelay(int delay) { m_typingDelay = delay; }
    int getTypingDelay() const { return m_typingDelay; }
    const std::map<unsigned, TextBox>& getTexts() const { return m_texts; }
    const std::map<unsigned, NewSpriteObject*>& getSprites() const { return m_sprites; }
    NewSpriteObject& getPrompt() { return m_prompt; }

private:
    FontOverlay* overlayOf(unsigned box) const;

    std::map<unsigned, TextBox> m_texts;
    std::map<unsigned, NewSpriteObject*> m_sprites;
    NewSpriteObject m_prompt;
    int32_t m_typingDelay = 2;
};

class SlideShowPlayer : public Object, public Listener<ScriptEvent> {
public:
    // The script event that turns the page.
    static constexpr uint32_t kNextPageEvent = 2;

    explicit SlideShowPlayer(const ResourceRef<ResourceData, 0>& prompt);
    ~SlideShowPlayer() override;

    // One step of the script on this object, then whether the prompt would show.
    void update() override;
    void receive(Event<ScriptEvent> const& event) override;

    // Deletes the free sprite.
    void reset();
    void enableDelay(unsigned delay);
    // Ends the screen's running effects with their finish, then moves it.
    void setPosMain(basic_sVector<int> const& position);
    void setPosSub(basic_sVector<int> const& position);
    // Into the background manager's layer when it is configured, else to the screen root (which
    // shows nothing here).
    void loadBitmap(std::string const& name, bool top, unsigned layer);
    // Replaces the free sprite; an empty name only deletes it.
    void setSprite(bool main, basic_sVector<int> const& position, char const* name, bool flipX);

    void clearTextMain(unsigned box) { m_main.clearText(box); }
    void clearTextSub(unsigned box) { m_sub.clearText(box); }
    void setTextMain(unsigned box, std::wstring const& text) { m_main.setText(box, text); }
    void setTextSub(unsigned box, std::wstring const& text) { m_sub.setText(box, text); }
    void setTextMain(unsigned box, std::string const& text) { m_main.setText(box, text); }
    void setTextSub(unsigned box, std::string const& text) { m_sub.setText(box, text); }
    void setTextPriorityMain(unsigned box, int priority) { m_main.setTextPriority(box, priority); }
    void setTextPrioritySub(unsigned box, int priority) { m_sub.setTextPriority(box, priority); }
    void setTextAlignmentMain(unsigned box, int alignment) { m_main.setTextAlignment(box, alignment); }
    void setTextAlignmentSub(unsigned box, int alignment) { m_sub.setTextAlignment(box, alignment); }
    void setupTextMain(unsigned box, char const* font, basic_sVector<int> const& position, unsigned short colour,
                       basic_sVector<int> const& size, unsigned short a, int b, unsigned short c, bool flag)
    {
        m_main.setupText(box, font, position, colour, size, a, b, c, flag);
    }
    void setupTextSub(unsigned box, char const* font, basic_sVector<int> const& position, unsigned short colour,
                      basic_sVector<int> const& size, unsigned short a, int b, unsigned short c, bool flag)
    {
        m_sub.setupText(box, font, position, colour, size, a, b, c, flag);
    }

    SlideShowScreen& getMain() { return m_main; }
    SlideShowScreen& getSub() { return m_sub; }
    SlideShowScript& getScript() { return m_script; }
    NewSpriteObject* getSprite() const { return m_sprite; }
    bool isPaged() const { return m_paged != 0; }
    bool isPromptShown() const { return m_promptShown != 0; }

private:
    static void moveScreen(SlideShowScreen& screen, basic_sVector<int> const& position);

    SlideShowScreen m_main;
    SlideShowScreen m_sub;
    SlideShowScript m_script;
    NewSpriteObject* m_sprite = nullptr;
    uint8_t m_paged = 0;
    uint8_t m_promptShown = 0;
};

}  // namespace dslib
