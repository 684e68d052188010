// Broadcast without a particular sender: every live BroadcastMember<T> hears broadcast(payload).
#pragma once

#include <list>

namespace dslib {

template <typename T>
class BroadcastMember {
public:
    using List = std::list<BroadcastMember<T>*>;

    // Newest member first.
    BroadcastMember() { ms_listeners().push_front(this); }
    BroadcastMember(BroadcastMember const&) : BroadcastMember() {}
    BroadcastMember& operator=(BroadcastMember const&) { return *this; }

    virtual ~BroadcastMember() {
        List& members = ms_listeners();
        for (auto it = members.begin(); it != members.end();) {
            if (*it != this) {
                ++it;
                continue;
            }
            for (Cursor* cursor = ms_pCursors; cursor != nullptr; cursor = cursor->outer) {
                if (cursor->next == it) {
                    ++cursor->next;
                }
            }
            it = members.erase(it);
        }
    }

    virtual void receive(T const& payload) = 0;

    // Front to back. Members may leave (be destroyed) during the walk, inside their own receive or
    // another's; members that join during it are first heard by the next broadcast.
    static void broadcast(T const& payload) {
        List& members = ms_listeners();
        Cursor cursor{members.begin(), ms_pCursors};
        ms_pCursors = &cursor;
        while (cursor.next != members.end()) {
            BroadcastMember* member = *cursor.next;
            ++cursor.next;
            member->receive(payload);
        }
        ms_pCursors = cursor.outer;
    }

    // The shared list of one payload type. A function-local static is the guard that builds it
    // once, before its first use, whichever translation unit (or static constructor) comes first.
    static List& ms_listeners() {
        static List members;
        return members;
    }

private:
    struct Cursor {
        typename List::iterator next;
        Cursor* outer;
    };
    static inline Cursor* ms_pCursors = nullptr;
};

} // namespace dslib
