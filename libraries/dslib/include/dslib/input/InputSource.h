// What the input manager asks of an input source: one polled record per frame and per-type enables.
#pragma once

namespace dslib {

struct InputEvent;

enum InputType { KEYS = 0, TOUCH = 1, ALL = 2 };

// Only physical sources exist; ALL_SOURCES addresses every registered source.
enum InputSourceType { PHYSICAL = 0, ALL_SOURCES = 3 };

class InputSource {
public:
    InputSource() = default;
    virtual ~InputSource() = default;
    InputSource(InputSource const&) = delete;
    InputSource& operator=(InputSource const&) = delete;

    // Polls once and returns the source's running record (owned by the source).
    virtual InputEvent const* doGetInput() = 0;
    virtual InputSourceType doGetType() = 0;
    virtual void doDisable(InputType type) = 0;
    virtual void doEnable(InputType type) = 0;
    virtual bool doIsEnabled(InputType type) = 0;
};

} // namespace dslib
