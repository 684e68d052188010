/*
 * Tests CGameStateHandler's deferred state changes and CAppManager's calls into the host bridge.
 * RecordingState writes each lifecycle call it gets into a shared journal, so each test can
 * compare the exact order of Enter, Update, Exit and the others with what it expects. Request,
 * Push and Pop take effect at the next Run, which makes the pending change and then calls Update
 * on the top state. The handler never deletes its states.
 */
#include "AppFramework.h"
#include "LogFile.h"
#include "standin/HostBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

class RecordingState : public CGameStateBase {
public:
    // Each entry is "name:Event"; the journal is held by reference, so it must outlive the state,
    // since even the destructor writes to it.
    RecordingState(const char* name, Journal& journal) : m_name(name), m_journal(journal) {}
    ~RecordingState() override { m_journal.push_back(m_name + ":deleted"); }
    void Suspend() override { m_journal.push_back(m_name + ":Suspend"); }
    void Resume() override { m_journal.push_back(m_name + ":Resume"); }
    void Enter(void* data) override {
        // A non-null data must point to a std::string, whose text is written in parentheses, as in
        // "a:Enter(start)".
        m_journal.push_back(m_name + ":Enter" + (data != nullptr ? "(" + *static_cast<std::string*>(data) + ")" : ""));
    }
    void Update(CGameStateHandler* handler) override {
        m_journal.push_back(m_name + ":Update");
        if (onUpdate) {
            // The action is copied and cleared before the call, so it fires on one Update only and
            // keeps living while it runs, even if it sets onUpdate again.
            auto action = onUpdate;
            onUpdate = nullptr;
            action(handler);
        }
    }
    void Exit() override { m_journal.push_back(m_name + ":Exit"); }

    std::function<void(CGameStateHandler*)> onUpdate;

private:
    std::string m_name;
    Journal& m_journal;
};

struct HandlerTest : ::testing::Test {
    // The journal is declared before the states, so it is destroyed after them and their
    // ":deleted" entries still have somewhere to go.
    Journal journal;
    RecordingState a{"a", journal};
    RecordingState b{"b", journal};
    RecordingState c{"c", journal};

    // Swapping leaves the journal empty, so each check sees only the entries made since the last
    // take.
    Journal take() {
        Journal taken;
        taken.swap(journal);
        return taken;
    }
};

}  // namespace

TEST_F(HandlerTest, RequestReplacesTheTopAtTheNextRun) {
    CGameStateHandler handler;
    std::string data = "start";
    handler.Request(&a, &data);
    EXPECT_TRUE(take().empty()) << "nothing happens before Run";
    EXPECT_EQ(handler.GetCurrentState(), nullptr);
    handler.Run();
    EXPECT_EQ(take(), (Journal{"a:Enter(start)", "a:Update"}));
    handler.Run();
    EXPECT_EQ(take(), (Journal{"a:Update"}));
    handler.Request(&b, nullptr);
    // b is never entered or exited; only the last pending request is carried out.
    handler.Request(&c, nullptr);  // the later request wins
    handler.Run();
    EXPECT_EQ(take(), (Journal{"a:Exit", "c:Enter", "c:Update"}));
    EXPECT_EQ(handler.GetCurrentState(), &c);
    EXPECT_EQ(handler.GetStackDepth(), 1u);
}

TEST_F(HandlerTest, PushKeepsTheStateBelowAndPopReturnsToIt) {
    CGameStateHandler handler;
    handler.Request(&a, nullptr);
    handler.Run();
    take();
    handler.Push(&b, nullptr);
    handler.Run();
    EXPECT_EQ(take(), (Journal{"b:Enter", "b:Update"})) << "the state below is neither exited nor suspended";
    EXPECT_EQ(handler.GetStackDepth(), 2u);
    handler.Request(&c, nullptr);  // replaces b only
    handler.Run();
    EXPECT_EQ(take(), (Journal{"b:Exit", "c:Enter", "c:Update"}));
    EXPECT_EQ(handler.GetStackDepth(), 2u);
    // At the next Run c exits, and a, which stayed below, gets only Update: no Resume and no
    // second Enter.
    handler.Pop();
    handler.Run();
    EXPECT_EQ(take(), (Journal{"c:Exit", "a:Update"}));
    EXPECT_EQ(handler.GetCurrentState(), &a);
    handler.Pop();
    handler.Run();
    EXPECT_EQ(take(), (Journal{"a:Exit"}));
    EXPECT_EQ(handler.GetStackDepth(), 0u);
    handler.Pop();  // popping an empty stack is harmless
    handler.Run();
    EXPECT_TRUE(take().empty());
}

TEST_F(HandlerTest, DestructorExitsTheStatesTopFirstAndDeletesNone) {
    {
        CGameStateHandler handler;
        handler.Request(&a, nullptr);
        handler.Run();
        handler.Push(&b, nullptr);
        handler.Run();
        handler.Push(&c, nullptr);
        handler.Run();
        take();
    }
    EXPECT_EQ(take(), (Journal{"c:Exit", "b:Exit", "a:Exit"}));
    // The states are still alive: their destructors run only at the end of the fixture.
}

TEST_F(HandlerTest, ARequestFromUpdateWaitsForTheNextRun) {
    CGameStateHandler handler;
    handler.Request(&a, nullptr);
    // The request made inside Update stays pending, so a is still current after this Run.
    a.onUpdate = [this](CGameStateHandler* h) { h->Request(&b, nullptr); };
    handler.Run();
    EXPECT_EQ(take(), (Journal{"a:Enter", "a:Update"}));
    EXPECT_EQ(handler.GetCurrentState(), &a);
    b.onUpdate = [this](CGameStateHandler* h) { h->Push(&c, nullptr); };
    handler.Run();
    // b replaced a, and c is pushed at the next Run, so the stack holds b and c.
    EXPECT_EQ(take(), (Journal{"a:Exit", "b:Enter", "b:Update"}));
    handler.Run();
    EXPECT_EQ(take(), (Journal{"c:Enter", "c:Update"}));
    EXPECT_EQ(handler.GetStackDepth(), 2u);
}

TEST(AppManager, PopAppRaisesTheExitRequestAndPushAppIsRecorded) {
    // The bridge's records are cleared first, so the checks don't depend on earlier calls.
    standin::HostBridge::clearExitRequest();
    standin::HostBridge::clearPushedApps();
    EXPECT_FALSE(standin::HostBridge::exitRequested());
    CAppManager::Instance()->PopApp();
    EXPECT_TRUE(standin::HostBridge::exitRequested());
    standin::HostBridge::clearExitRequest();
    EXPECT_FALSE(standin::HostBridge::exitRequested());

    CAppManager::Instance()->PushApp("/base/tutorials/tutorial.app", "id=3");
    const auto pushed = standin::HostBridge::pushedApps();
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].path, "/base/tutorials/tutorial.app");
    EXPECT_EQ(pushed[0].arguments, "id=3");
    standin::HostBridge::clearPushedApps();
    EXPECT_TRUE(standin::HostBridge::pushedApps().empty());
    // The manager hands out the same log file as the CLogFile singleton.
    EXPECT_EQ(CAppManager::Instance()->GetLogFile(), CLogFile::Instance());
}
