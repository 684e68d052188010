// The engine's shared handle: an object pointer and a separately allocated signed 32-bit count.
// The last handle to let go frees the count and deletes the object through its (virtual) destructor.
// An empty handle holds neither pointer.
#pragma once
#include <cstdint>
#include <type_traits>

namespace dslib {

template <class T>
class Ref {
public:
    Ref() = default;

    // Takes ownership of a new object; a null object gives an empty handle without a count.
    explicit Ref(T* object) : m_object(object), m_count(object ? new int32_t(1) : nullptr) {}

    Ref(const Ref& other) : m_object(other.m_object), m_count(other.m_count) { acquire(); }

    // A handle of a derived type shares its object and count with the handle of the base type.
    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    Ref(const Ref<U>& other) : m_object(other.m_object), m_count(other.m_count) {
        acquire();
    }

    // Moving hands the object and count over without touching the count, and leaves the source
    // empty. Besides saving the count traffic of every swap and shuffle, this keeps an optimising
    // compiler from seeing a copy-swap release a count it then increments (a false use-after-free).
    Ref(Ref&& other) noexcept : m_object(other.m_object), m_count(other.m_count) {
        other.m_object = nullptr;
        other.m_count = nullptr;
    }

    Ref& operator=(const Ref& other) { return assign(other); }

    // The source is emptied before our own object is released, so moving from a handle that our
    // object owns, or from ourselves, stays safe.
    Ref& operator=(Ref&& other) noexcept {
        T* object = other.m_object;
        int32_t* count = other.m_count;
        other.m_object = nullptr;
        other.m_count = nullptr;
        dereference();
        m_object = object;
        m_count = count;
        return *this;
    }

    template <class U, class = std::enable_if_t<std::is_convertible<U*, T*>::value>>
    Ref& operator=(const Ref<U>& other) {
        return assign(other);
    }

    ~Ref() { dereference(); }

    // Lets go of the object; the handle is empty afterwards.
    void dereference() {
        T* object = m_object;
        int32_t* count = m_count;
        m_object = nullptr;
        m_count = nullptr;
        if (count && --*count == 0) {
            delete count;
            delete object;
        }
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // How many handles share the object (0 for an empty handle).
    int32_t useCount() const { return m_count ? *m_count : 0; }

    template <class U>
    bool operator==(const Ref<U>& other) const { return m_object == other.get(); }
    template <class U>
    bool operator!=(const Ref<U>& other) const { return m_object != other.get(); }

private:
    template <class U>
    friend class Ref;

    void acquire() const {
        if (m_count) ++*m_count;
    }

    // The source's count goes up before our own object is released, so self-assignment and
    // assignment from a handle that our object owns stay safe.
    template <class U>
    Ref& assign(const Ref<U>& other) {
        other.acquire();
        T* object = other.m_object;
        int32_t* count = other.m_count;
        dereference();
        m_object = object;
        m_count = count;
        return *this;
    }

    T* m_object = nullptr;
    int32_t* m_count = nullptr;
};

}  // namespace dslib

// Game code names the handle without the engine's namespace.
using dslib::Ref;
