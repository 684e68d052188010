// The base of every widget: a scene object with a numeric id that can take part in key navigation,
// where a held hardware key moves the target (the keyboard focus) from component to component with a
// key-repeat delay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dslib/scene/ClassId.h"
#include "dslib/scene/Object.h"

namespace dslib {

class Component;

// One navigation link: while its owner is the target, a key of the mask moves the target on.
struct Target {
    Component* component;  // not owned
    uint16_t keyMask;
    int16_t delay;  // repeat delay in frames
};

class Component : public Object {
public:
    explicit Component(unsigned id);
    ~Component() override;

    bool instanceOf(unsigned id) const override;
    bool assignFromJsonData(Json::JsonValue const* value) override;
    // The object's touch test, then key navigation while this component is the target.
    bool checkTouching(InputEvent const& event, bool allowed) const override;
    std::string toString() const override;

    virtual void setId(unsigned id);
    // Untargets the current target (this one too), then becomes it.
    virtual void target();
    // Clears the current target, whichever component it is.
    virtual void untarget();

    void addTarget(unsigned keyMask, Component* target, int delay);
    void removeTarget(unsigned keyMask);
    void removeTarget(Component* target);
    Component* getTarget(unsigned keyMask) const;

    unsigned getId() const { return m_id; }
    std::vector<Target> const& getTargets() const { return m_targets; }

    static Component* ms_pTarget;
    // The target as it stood when the previous navigation check finished.
    static Component* ms_pLastTarget;
    // Frames left before a held key repeats; compared as signed 16-bit.
    static uint16_t ms_wait;
    // New components are touchable while this is set (always, here).
    static bool ms_mainEngine;

protected:
    uint32_t m_id;
    std::vector<Target> m_targets;

private:
    template <typename Predicate>
    void removeTargetsIf(Predicate matches);
};

}  // namespace dslib
