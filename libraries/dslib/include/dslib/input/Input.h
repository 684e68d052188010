// The input manager: polls the registered sources once per frame, merges their records into one
// InputEvent, runs the key combos and sends the event to every input listener.
#pragma once

#include <vector>

#include "dslib/core/Ref.h"
#include "dslib/input/InputEvent.h"
#include "dslib/input/InputSource.h"
#include "dslib/input/KeyCombo.h"
#include "dslib/scene/Event.h"

namespace dslib {

class Input : public Sender<InputEvent> {
public:
    Input();
    ~Input() override;
    Input(Input const&) = delete;
    Input& operator=(Input const&) = delete;

    // A source already registered is not added again.
    void registerInputSource(Ref<InputSource> source);
    void enable(InputSourceType source, InputType type);
    void disable(InputSourceType source, InputType type);
    // ALL_SOURCES answers for the first registered source alone; false without a matching source.
    bool isEnabled(InputSourceType source, InputType type) const;
    void update();

    KeyComboProcessor& getKeyComboProcessor() { return *m_pCombos; }
    std::vector<Ref<InputSource>> const& getSources() const { return m_sources; }

private:
    std::vector<Ref<InputSource>> m_sources;
    KeyComboProcessor* m_pCombos;
};

} // namespace dslib
