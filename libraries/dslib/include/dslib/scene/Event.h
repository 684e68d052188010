// Typed publish and subscribe: a Sender<T> hands an Event<T> to each subscribed Listener<T>,
// newest subscription first. Both sides keep links to each other, so whichever dies first leaves
// no dangling link behind.
#pragma once

#include <list>

namespace dslib {

template <typename T>
class Sender;
template <typename T>
class Listener;

// The record one send hands to every listener; it lives on the sender's stack for that send only.
template <typename T>
struct Event {
    Sender<T>* sender;
    T const* data;
    Sender<T>* source;
    bool flag;
};

template <typename T>
class Sender {
public:
    Sender() = default;
    // A copy starts without subscriptions: links belong to one sender object.
    Sender(Sender const&) {}
    Sender& operator=(Sender const&) { return *this; }
    virtual ~Sender() = 0;

    // Newest first; no duplicate check, so a listener subscribed twice hears every event twice.
    void subscribe(Listener<T>* listener) const {
        if (listener == nullptr) {
            return;
        }
        m_listeners.push_front(listener);
        listener->m_senders.push_front(this);
    }

    // Subscribes only a listener that is not subscribed yet.
    void subscribeOnce(Listener<T>* listener) const {
        for (Listener<T>* entry : m_listeners) {
            if (entry == listener) {
                return;
            }
        }
        subscribe(listener);
    }

    // Removes every link between the two, on both sides.
    void unsubscribe(Listener<T>* listener) const {
        if (listener == nullptr) {
            return;
        }
        for (auto it = m_listeners.begin(); it != m_listeners.end();) {
            it = (*it == listener) ? eraseListener(it) : std::next(it);
        }
        listener->m_senders.remove(this);
    }

    bool isSubscribed(Listener<T> const* listener) const {
        for (Listener<T>* entry : m_listeners) {
            if (entry == listener) {
                return true;
            }
        }
        return false;
    }

    // Delivers synchronously, newest subscription first. Any listener may leave during the send:
    // itself, the one after it, or every other one (including by being destroyed), and the sender
    // itself may be destroyed by a listener; the walk then ends without touching it again.
    void send(T const& payload) {
        Event<T> event{this, &payload, this, false};
        Cursor cursor{m_listeners.begin(), false, m_pCursors};
        m_pCursors = &cursor;
        while (cursor.next != m_listeners.end()) {
            Listener<T>* listener = *cursor.next;
            ++cursor.next;
            listener->receive(event);
            if (cursor.senderGone) {
                return;
            }
        }
        m_pCursors = cursor.outer;
    }

private:
    friend class Listener<T>;
    using List = std::list<Listener<T>*>;

    // One per send in progress (sends nest when a listener sends again); removals move a cursor's
    // next entry on, and the destructor marks them all.
    struct Cursor {
        typename List::iterator next;
        bool senderGone;
        Cursor* outer;
    };

    typename List::iterator eraseListener(typename List::iterator it) const {
        for (Cursor* cursor = m_pCursors; cursor != nullptr; cursor = cursor->outer) {
            if (cursor->next == it) {
                ++cursor->next;
            }
        }
        return m_listeners.erase(it);
    }

    mutable List m_listeners;
    mutable Cursor* m_pCursors = nullptr;
};

// Destroying a sender drops it from its listeners' lists without calling them.
template <typename T>
Sender<T>::~Sender() {
    for (Listener<T>* listener : m_listeners) {
        listener->m_senders.remove(this);
    }
    for (Cursor* cursor = m_pCursors; cursor != nullptr; cursor = cursor->outer) {
        cursor->senderGone = true;
    }
}

template <typename T>
class Listener {
public:
    Listener() = default;
    Listener(Listener const&) {}
    Listener& operator=(Listener const&) { return *this; }

    // Unsubscribes from every sender it is still subscribed to.
    virtual ~Listener() {
        while (!m_senders.empty()) {
            m_senders.front()->unsubscribe(this);
        }
    }

    virtual void receive(Event<T> const& event) = 0;

    // The senders this listener is subscribed to, newest first, one entry per subscription.
    std::list<Sender<T> const*> const& getSenders() const { return m_senders; }

private:
    friend class Sender<T>;
    std::list<Sender<T> const*> m_senders;
};

} // namespace dslib
