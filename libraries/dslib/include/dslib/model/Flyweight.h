// Shared records: equal records are stored once in a class-wide list and counted, and each
// flyweight points at one of them. The last flyweight released takes its record out of the list.
#pragma once

#include <cstdint>
#include <list>

namespace dslib {

template <class T>
struct FlyweightHolder {
    explicit FlyweightHolder(const T& r) : record(r) {}
    T record;
    int32_t count = 1;
};

template <class T>
class Flyweight {
public:
    Flyweight() = default;
    // Shares the stored record equal to this one, or stores it.
    explicit Flyweight(const T& record) {
        for (FlyweightHolder<T>& holder : ms_storedHolders) {
            if (holder.record == record) {
                ++holder.count;
                m_holder = &holder;
                return;
            }
        }
        ms_storedHolders.emplace_back(record);
        m_holder = &ms_storedHolders.back();
    }
    Flyweight(const Flyweight& other) : m_holder(other.m_holder) {
        if (m_holder != nullptr) ++m_holder->count;
    }
    Flyweight& operator=(const Flyweight& other) {
        if (other.m_holder != nullptr) ++other.m_holder->count;
        release();
        m_holder = other.m_holder;
        return *this;
    }
    ~Flyweight() { release(); }

    const T& operator*() const { return m_holder->record; }
    explicit operator bool() const { return m_holder != nullptr; }

    void release() {
        FlyweightHolder<T>* holder = m_holder;
        m_holder = nullptr;
        if (holder == nullptr || --holder->count > 0) return;
        for (auto it = ms_storedHolders.begin(); it != ms_storedHolders.end(); ++it) {
            if (&*it == holder) {
                ms_storedHolders.erase(it);
                return;
            }
        }
    }

    // Freed with the program's static data, whatever is still stored.
    static inline std::list<FlyweightHolder<T>> ms_storedHolders;

private:
    FlyweightHolder<T>* m_holder = nullptr;
};

}  // namespace dslib
