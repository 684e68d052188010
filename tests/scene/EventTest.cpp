/*
 * Tests for dslib's Sender/Listener events and for the static BroadcastMember list. Each test
 * builds senders and recorders on the stack or in unique_ptrs, sends one Ping or broadcasts one
 * Note, and compares a shared log of "name:value" entries against the expected delivery order. The
 * cases check that the newest subscriber is heard first, how duplicate subscriptions behave, and
 * that links on both sides vanish when either side is destroyed. They also check that removing
 * listeners, destroying them, or destroying the sender during a send leaves the remaining
 * deliveries in order.
 */
#include "dslib/scene/BroadcastMember.h"
#include "dslib/scene/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Ping {
    int value;
};

struct PingSender : dslib::Sender<Ping> {
    ~PingSender() override = default;
};

// Records every delivery in a shared log; an optional action runs inside receive.
struct Recorder : dslib::Listener<Ping> {
    Recorder(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    // The sender, source and flag are copied out so a test can inspect them after send returns.
    // The action runs only after the log entry is written, so a recorder that destroys itself
    // still shows up in the log.
    void receive(dslib::Event<Ping> const& event) override {
        log.push_back(name + ":" + std::to_string(event.data->value));
        lastSender = event.sender;
        lastSource = event.source;
        lastFlag = event.flag;
        if (action) {
            action();
        }
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> action;
    dslib::Sender<Ping>* lastSender = nullptr;
    dslib::Sender<Ping>* lastSource = nullptr;
    // Starts true, so the EXPECT_FALSE in the ordering test proves the event itself carried false.
    bool lastFlag = true;
};

} // namespace

TEST(Events, NewestSubscriberFirstWithSenderInEvent) {
    std::vector<std::string> log;
    PingSender sender;
    Recorder a("A", log), b("B", log), c("C", log);
    sender.subscribe(&a);
    sender.subscribe(&b);
    sender.subscribe(&c);
    // A null subscription adds no delivery: the log still holds exactly three entries.
    sender.subscribe(nullptr);
    sender.send(Ping{1});
    EXPECT_EQ(log, (std::vector<std::string>{"C:1", "B:1", "A:1"}));
    EXPECT_EQ(a.lastSender, &sender);
    EXPECT_EQ(a.lastSource, &sender);
    EXPECT_FALSE(a.lastFlag);
}

TEST(Events, SubscribeAllowsDuplicatesSubscribeOnceDoesNot) {
    std::vector<std::string> log;
    PingSender sender;
    Recorder a("A", log);
    sender.subscribe(&a);
    sender.subscribe(&a);
    // subscribeOnce adds nothing when a link already exists, while the two plain subscribe calls
    // give two links. The listener's sender list records each link, so its size is 2.
    sender.subscribeOnce(&a);
    EXPECT_EQ(a.getSenders().size(), 2u);
    sender.send(Ping{2});
    EXPECT_EQ(log, (std::vector<std::string>{"A:2", "A:2"}));

    sender.unsubscribe(&a); // one call removes both links, on both sides
    EXPECT_TRUE(a.getSenders().empty());
    EXPECT_FALSE(sender.isSubscribed(&a));
    log.clear();
    sender.send(Ping{3});
    EXPECT_TRUE(log.empty());
    sender.unsubscribe(&a); // not subscribed: nothing

    // After a full unsubscribe, two subscribeOnce calls leave a single link and therefore a single
    // delivery.
    sender.subscribeOnce(&a);
    sender.subscribeOnce(&a);
    sender.send(Ping{4});
    EXPECT_EQ(log, (std::vector<std::string>{"A:4"}));
}

TEST(Events, DestroyingEitherSideLeavesNoLink) {
    std::vector<std::string> log;
    auto first = std::make_unique<PingSender>();
    PingSender second;
    auto listener = std::make_unique<Recorder>("L", log);
    Recorder other("O", log);
    first->subscribe(listener.get());
    second.subscribe(listener.get());
    first->subscribe(&other);
    // Destroying the listener removes it from both senders. The first sender reaches only O, and
    // the second reaches no one.
    listener.reset();
    first->send(Ping{5});
    second.send(Ping{6});
    EXPECT_EQ(log, (std::vector<std::string>{"O:5"}));

    first.reset(); // the listener is not told, its sender list empties
    EXPECT_TRUE(other.getSenders().empty());
    EXPECT_EQ(log.size(), 1u);
}

// Removal during a send, in every form a listener can cause it. The order of the remaining
// deliveries stays newest first.
TEST(Events, RemovalDuringSendIsSafe) {
    struct Case {
        const char* name;
        // Index (in subscription order A=0, B=1, C=2, D=3) of the listener that acts, and what it does.
        int actor;
        enum Action { UnsubscribeSelf, UnsubscribeNext, DestroyNext, DestroySelf, UnsubscribeAll } action;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"self unsubscribes", 2, Case::UnsubscribeSelf, {"D:1", "C:1", "B:1", "A:1"}},
        {"unsubscribes the next one", 2, Case::UnsubscribeNext, {"D:1", "C:1", "A:1"}},
        {"destroys the next one", 2, Case::DestroyNext, {"D:1", "C:1", "A:1"}},
        {"destroys itself", 2, Case::DestroySelf, {"D:1", "C:1", "B:1", "A:1"}},
        {"unsubscribes everyone", 3, Case::UnsubscribeAll, {"D:1"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::vector<std::string> log;
        PingSender sender;
        std::vector<std::unique_ptr<Recorder>> listeners;
        for (const char* n : {"A", "B", "C", "D"}) {
            listeners.push_back(std::make_unique<Recorder>(n, log));
            sender.subscribe(listeners.back().get());
        }
        // Send order is D, C, B, A: the entry after index i is i - 1.
        Recorder* actor = listeners[tc.actor].get();
        // The send order is reversed from subscription order, so with actor 2 (C) the next
        // listener heard is index 1 (B).
        const int next = tc.actor - 1;
        switch (tc.action) {
        case Case::UnsubscribeSelf:
            // C has already been logged when it leaves, and B and A are still reached, so all four
            // entries appear.
            actor->action = [&] { sender.unsubscribe(actor); };
            break;
        case Case::UnsubscribeNext:
            actor->action = [&] { sender.unsubscribe(listeners[next].get()); };
            break;
        case Case::DestroyNext:
            // B is destroyed before its turn comes, so it is skipped while A, which follows it, is
            // still delivered.
            actor->action = [&] { listeners[next].reset(); };
            break;
        case Case::DestroySelf:
            // C destroys itself from inside its own receive; the send then carries on to B and A.
            actor->action = [&, i = tc.actor] { listeners[i].reset(); };
            break;
        case Case::UnsubscribeAll:
            // D has index 3, the newest subscriber, and it is heard first. Clearing every link
            // there leaves D:1 as the only entry.
            actor->action = [&] {
                for (auto& l : listeners) {
                    sender.unsubscribe(l.get());
                }
            };
            break;
        }
        sender.send(Ping{1});
        EXPECT_EQ(log, tc.expected);
    }
}

TEST(Events, ListenerMayDestroyTheSenderDuringItsSend) {
    std::vector<std::string> log;
    auto sender = std::make_unique<PingSender>();
    Recorder a("A", log), b("B", log);
    sender->subscribe(&a);
    sender->subscribe(&b);
    // B is the newest subscriber, so it runs first and destroys the sender in the middle of send.
    // A is never reached, and A's sender list is emptied by the sender's destructor.
    b.action = [&] { sender.reset(); };
    // Captured before the call, because the unique_ptr is reset while send is still running.
    auto* raw = sender.get();
    raw->send(Ping{7});
    EXPECT_EQ(log, (std::vector<std::string>{"B:7"}));
    EXPECT_TRUE(a.getSenders().empty());
}

TEST(Events, NestedSendsRunToCompletion) {
    std::vector<std::string> log;
    PingSender sender;
    Recorder a("A", log), b("B", log);
    sender.subscribe(&a);
    sender.subscribe(&b);
    bool once = true;
    // The once flag stops the nested send from recursing again. The nested send reaches only B,
    // and the outer send no longer reaches A either, since A was removed before the outer send got
    // to it.
    b.action = [&] {
        if (once) {
            once = false;
            sender.unsubscribe(&a);
            sender.send(Ping{9});
        }
    };
    sender.send(Ping{8});
    EXPECT_EQ(log, (std::vector<std::string>{"B:8", "B:9"}));
}

namespace {

struct Note {
    int value;
};

struct Member : dslib::BroadcastMember<Note> {
    Member(std::string n, std::vector<std::string>& l) : name(std::move(n)), log(l) {}
    void receive(Note const& note) override {
        log.push_back(name + ":" + std::to_string(note.value));
        if (action) {
            action();
        }
    }
    std::string name;
    std::vector<std::string>& log;
    std::function<void()> action;
};

} // namespace

TEST(Events, BroadcastReachesNewestMemberFirst) {
    std::vector<std::string> log;
    {
        // Members join the static list when they are constructed. M2 is newer, so it is heard
        // first.
        Member m1("M1", log);
        Member m2("M2", log);
        dslib::BroadcastMember<Note>::broadcast(Note{1});
        EXPECT_EQ(log, (std::vector<std::string>{"M2:1", "M1:1"}));
    }
    log.clear();
    dslib::BroadcastMember<Note>::broadcast(Note{2});
    EXPECT_TRUE(log.empty());
    // Leaving the block destroyed both members, which leaves the shared static list empty for
    // later broadcasts.
    EXPECT_TRUE(dslib::BroadcastMember<Note>::ms_listeners().empty());
}

TEST(Events, BroadcastMembersMayLeaveDuringTheBroadcast) {
    std::vector<std::string> log;
    auto m1 = std::make_unique<Member>("M1", log);
    auto m2 = std::make_unique<Member>("M2", log);
    auto m3 = std::make_unique<Member>("M3", log);
    // M3 is heard first; it destroys itself, M2 then destroys the next member (M1).
    m3->action = [&] { m3.reset(); };
    m2->action = [&] { m1.reset(); };
    dslib::BroadcastMember<Note>::broadcast(Note{3});
    EXPECT_EQ(log, (std::vector<std::string>{"M3:3", "M2:3"}));
    // Only M2 remains; resetting it afterwards empties the static list so later tests start from
    // nothing.
    ASSERT_EQ(dslib::BroadcastMember<Note>::ms_listeners().size(), 1u);
    m2.reset();
}
