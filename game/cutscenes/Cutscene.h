// The in-game cutscene sequencer shared by rooms, menus and minigames: one queue of timed segments
// (narrator and character lines, sound effects, animations, visibility and position changes, waits
// and calls back into the screen) run strictly one after another, each starting when the one before
// it has completed. A script opened with begin is a major cutscene: player input stays off from the
// moment its begin segment completes until the queue has run empty.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "dslib/core/math/Vector.h"
#include "dslib/resource/ResourceData.h"
#include "dslib/resource/ResourceRef.h"
#include "game/cutscenes/ClipKey.h"

namespace dslib {
class NewSpriteObject;
class Object;
}  // namespace dslib

namespace game {
class CVActor;
namespace cscharacter {
class CutsceneCharacter;
}
}  // namespace game

namespace game::ics {

// Non-zero: the segment holds the queue until it is done.
enum WaitOrNot : uint32_t {
    DONT_WAIT = 0,
    WAIT = 1,
};

// Non-zero: a sprite-animation segment hides its sprite when it ends.
enum HideOnComplete : uint32_t {
    DONT_HIDE = 0,
    HIDE = 1,
};

class Cutscene {
public:
    enum SegmentType : uint32_t {
        SEG_BEGIN = 0,
        SEG_DIALOG = 1,
        SEG_SFX = 2,
        SEG_CHARACTER_DIALOG_STATE = 3,
        SEG_CHARACTER_ANIM = 4,
        SEG_ACTOR_DIALOG = 5,
        SEG_ACTOR_ANIM = 6,
        SEG_SET_VISIBLE = 7,
        SEG_SET_POSITION = 8,
        SEG_SPRITE_ANIM = 9,
        SEG_DELAY = 10,
        SEG_CALLBACK = 11,
    };

    struct Segment {
        using CompleteTest = bool (*)(Segment const*);
        using Action = void (*)(Segment const*);

        Segment(SegmentType type, CompleteTest isComplete, Action start, Action end)
            : type(type), isComplete(isComplete), start(start), end(end) {}
        virtual ~Segment() = default;
        Segment(Segment const&) = delete;
        // Segments come and go with every line a scene says: ended ones' blocks are kept for the
        // next (the engine's effect storage, on the same thread).
        static void* operator new(size_t size);
        static void operator delete(void* block, size_t size) noexcept;
        Segment& operator=(Segment const&) = delete;

        SegmentType type;
        CompleteTest isComplete;  // asked while the segment is at the front
        Action start;             // run once when it becomes the front
        Action end;               // run once when it has completed, just before it goes
    };

    struct BeginSegment : Segment {
        BeginSegment();
    };

    struct SoundSegment : Segment {
        SoundSegment(SegmentType type, std::string_view name, WaitOrNot wait);
        ClipKey name;
    };

    struct CharacterSegment : Segment {
        CharacterSegment(SegmentType type, CompleteTest isComplete, Action start, Action end,
                         cscharacter::CutsceneCharacter& character)
            : Segment(type, isComplete, start, end), character(character) {}
        cscharacter::CutsceneCharacter& character;  // not owned
    };

    struct CharacterDialogStateSegment : CharacterSegment {
        CharacterDialogStateSegment(cscharacter::CutsceneCharacter& character, std::string_view voKey,
                                    unsigned state, WaitOrNot wait);
        ClipKey voKey;
        uint32_t state;
    };

    struct CharacterAnimSegment : CharacterSegment {
        CharacterAnimSegment(cscharacter::CutsceneCharacter& character, unsigned state, WaitOrNot wait);
        uint32_t state;
    };

    struct ActorSegment : Segment {
        ActorSegment(SegmentType type, CompleteTest isComplete, Action start, Action end, CVActor* actor)
            : Segment(type, isComplete, start, end), actor(actor) {}
        CVActor* actor;  // not owned
    };

    struct ActorDialogSegment : ActorSegment {
        ActorDialogSegment(CVActor* actor, std::string_view voKey, unsigned talkState, WaitOrNot wait);
        ClipKey voKey;
        uint32_t talkState;
    };

    struct ActorAnimSegment : ActorSegment {
        ActorAnimSegment(CVActor* actor, unsigned state, WaitOrNot wait);
        uint32_t state;
    };

    struct SetVisibleSegment : Segment {
        SetVisibleSegment(dslib::Object* object, bool visible);
        dslib::Object* object;  // not owned
        bool visible;
    };

    struct SetPositionSegment : Segment {
        SetPositionSegment(dslib::Object* object, dslib::basic_sVector<int> const& position);
        dslib::Object* object;  // not owned
        dslib::basic_sVector<int> position;
    };

    struct SpriteAnimSegment : Segment {
        SpriteAnimSegment(dslib::NewSpriteObject* sprite, dslib::ResourceRef<dslib::ResourceData, 0> const& resource,
                          WaitOrNot wait, bool loop, HideOnComplete hide, bool reverse);
        dslib::NewSpriteObject* sprite;  // not owned
        dslib::ResourceRef<dslib::ResourceData, 0> resource;  // empty: the sprite keeps its own
        bool loop;
        bool reverse;
    };

    struct DelaySegment : Segment {
        explicit DelaySegment(int ticks);
        int32_t ticks;
    };

    struct CallbackSegment : Segment {
        CallbackSegment(void (*fn)(void*), void* data, bool (*isDone)(void*));
        void (*fn)(void*);
        void* data;
        bool (*isDone)(void*);  // null: complete as soon as fn has run
    };

    Cutscene();
    ~Cutscene();
    Cutscene(Cutscene const&) = delete;
    Cutscene& operator=(Cutscene const&) = delete;

    bool isPlaying() const { return !m_queue.empty(); }
    // One step per engine frame: every segment that completes at once runs within the same call.
    void update();
    // Drops every segment without running its end; stops no sound.
    void terminate();
    void setCutsceneLength(unsigned length) { m_cutsceneLength = length; }
    unsigned getCutsceneLength() const { return m_cutsceneLength; }
    void touch(dslib::Object const*) {}

    void begin();
    void dialog(std::string_view key, WaitOrNot wait, int delay);
    void dialog(cscharacter::CutsceneCharacter& character, std::string_view key, unsigned state, WaitOrNot wait,
                int delay);
    void dialog(CVActor* actor, std::string_view key, unsigned talkState, WaitOrNot wait, int delay,
                unsigned preState);
    void anim(CVActor* actor, unsigned state, WaitOrNot wait);
    // State -1 stands for talk (6).
    void simultaneousDialog(CVActor* actor, unsigned state);
    void anim(cscharacter::CutsceneCharacter& character, unsigned state, WaitOrNot wait);
    // A state the character's machine does not know becomes talk-in (2).
    void simultaneousDialog(cscharacter::CutsceneCharacter& character, unsigned state);
    // An empty name keeps the sprite's resource; another is looked up now.
    void anim(dslib::NewSpriteObject* sprite, std::string const& name, WaitOrNot wait, bool loop,
              HideOnComplete hide, bool reverse);
    void setVisible(dslib::Object* object, bool visible);
    void setPosition(dslib::Object* object, dslib::basic_sVector<int> const& position);
    void delay(int ticks);
    void playSFX(std::string_view name);
    void callback(void (*fn)(void*), void* data, bool (*isDone)(void*));

    // A pick in 0..n-1 that differs from *last (for n of 2 or more), stored in *last.
    static unsigned chooseRandomVOIndex(unsigned* last, unsigned n);
    // The character says base + a number from 1 to n, never the one it said last.
    void chooseAndPlayVO(cscharacter::CutsceneCharacter& character, std::string_view base, unsigned* last,
                         unsigned n);
    void chooseAndPlayVO(CVActor& actor, std::string_view base, unsigned* last, unsigned n);
    // Candidates k0, k1 and then k2..k4 up to the first empty one.
    void chooseAndPlayVO(cscharacter::CutsceneCharacter& character, unsigned* last, std::string const& k0,
                         std::string const& k1, std::string const& k2, std::string const& k3,
                         std::string const& k4);

    std::list<Segment*> const& getQueue() const { return m_queue; }
    static int getDelayRemaining() { return ms_delayRemaining; }
    static bool isMajorCutsceneLockSet() { return ms_callEndMajorCutsceneOnQueueEmpty; }

    // Completion tests.
    static bool noWait(Segment const* segment);
    static bool isGameStateTransitionComplete(Segment const* segment);
    static bool isVOComplete(Segment const* segment);
    static bool isCharacterTalkComplete(Segment const* segment);
    static bool isCharacterAnimComplete(Segment const* segment);
    static bool isActorAnimComplete(Segment const* segment);
    static bool isSpriteAnimComplete(Segment const* segment);
    static bool isDelayComplete(Segment const* segment);
    static bool isCallbackComplete(Segment const* segment);
    // Start and end actions.
    static void noAction(Segment const* segment);
    static void endBeginSegment(Segment const* segment);
    static void startDialogSegment(Segment const* segment);
    static void startSFXSegment(Segment const* segment);
    static void startCharacterDialogStateSegment(Segment const* segment);
    static void actOnCharacterDialogStateComplete(Segment const* segment);
    static void startCharacterAnimSegment(Segment const* segment);
    static void actOnCharacterAnimComplete(Segment const* segment);
    static void startActorDialogSegment(Segment const* segment);
    static void startActorAnimSegment(Segment const* segment);
    static void startSetVisibleSegment(Segment const* segment);
    static void startSetPositionSegment(Segment const* segment);
    static void startSpriteAnimSegment(Segment const* segment);
    static void hideObject(Segment const* segment);
    static void startDelaySegment(Segment const* segment);
    static void onDelayComplete(Segment const* segment);
    static void startCallbackSegment(Segment const* segment);
    // Puts the actor of an actor segment into its default state; no segment type uses it.
    static void playActorIdleAnim(Segment const* segment);

private:
    void queueSegment(Segment* segment);
    void deleteFrontSegment();
    static void endMajorCutscene();
    // Puts the actor into the state unless it shows that state already.
    static void playAnim(CVActor* actor, unsigned state);
    // The delay segment that goes before a line queued on a busy sequencer.
    void queueLeadingDelay(int delay);

    std::list<Segment*> m_queue;
    // Nodes of segments that left the queue, for the next ones queued.
    std::list<Segment*> m_spareNodes;
    uint32_t m_cutsceneLength;
    // Counts terminations, so that a step can tell whether the code it called emptied the queue.
    uint32_t m_terminations = 0;

    static int32_t ms_delayRemaining;
    static bool ms_callEndMajorCutsceneOnQueueEmpty;
};

}  // namespace game::ics
