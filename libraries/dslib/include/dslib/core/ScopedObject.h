// Sole owner of at most one heap object: holding a new one or going away deletes the old one through
// its virtual destructor.
#pragma once

namespace dslib {

template <typename T>
class ScopedObject {
public:
    ScopedObject() : m_object(nullptr) {}
    explicit ScopedObject(T* object) : m_object(object) {}
    ~ScopedObject() { delete m_object; }

    ScopedObject(const ScopedObject&) = delete;
    ScopedObject& operator=(const ScopedObject&) = delete;

    // Takes object and deletes the one held before (unless it is the same).
    void reset(T* object = nullptr) {
        if (object != m_object) {
            T* old = m_object;
            m_object = object;
            delete old;
        }
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object;
};

}  // namespace dslib
