// Member-function delegates: a copyable value that holds an object pointer and a member function of
// that object's class (or a plain function), invoked like a function and compared by value.
//
// Two spellings name the same type: FastDelegate<R (A...)> and the count-suffixed forms
// FastDelegate0<R>, FastDelegate1<A1, R>, FastDelegate2<A1, A2, R>, ... (result type last, void by default).
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>

namespace fastdelegate {

namespace detail {

// Room for any member-function pointer. Under the Itanium ABI every one is two words; the check in
// bind() keeps a wider one from being cut.
class GenericClass;
using GenericMemFn = void (GenericClass::*)();
constexpr std::size_t kFunctionBytes = sizeof(GenericMemFn) > sizeof(void (*)()) ? sizeof(GenericMemFn)
                                                                                  : sizeof(void (*)());

} // namespace detail

template <typename Signature>
class FastDelegate;

template <typename R, typename... Args>
class FastDelegate<R(Args...)> {
public:
    FastDelegate() noexcept { std::memset(m_function, 0, sizeof m_function); }

    template <class X, class Y>
    FastDelegate(Y* object, R (X::*function)(Args...)) noexcept : FastDelegate() {
        bind(object, function);
    }

    template <class X, class Y>
    FastDelegate(Y const* object, R (X::*function)(Args...) const) noexcept : FastDelegate() {
        bind(object, function);
    }

    FastDelegate(R (*function)(Args...)) noexcept : FastDelegate() { bind(function); }

    template <class X, class Y>
    void bind(Y* object, R (X::*function)(Args...)) noexcept {
        storeMember(static_cast<X*>(object), function, &callMember<X, R (X::*)(Args...)>);
    }

    template <class X, class Y>
    void bind(Y const* object, R (X::*function)(Args...) const) noexcept {
        storeMember(const_cast<X*>(static_cast<X const*>(object)), function,
                    &callMember<X, R (X::*)(Args...) const>);
    }

    void bind(R (*function)(Args...)) noexcept {
        clear();
        if (function == nullptr) {
            return;
        }
        using Plain = R (*)(Args...);
        new (m_function) Plain(function);
        m_stub = &callPlain;
    }

    void clear() noexcept {
        m_object = nullptr;
        m_stub = nullptr;
        std::memset(m_function, 0, sizeof m_function);
    }

    // Empty: holds neither an object nor a function; such a delegate is never invoked.
    bool empty() const noexcept { return m_stub == nullptr; }
    bool operator!() const noexcept { return empty(); }
    explicit operator bool() const noexcept { return !empty(); }

    R operator()(Args... args) const { return m_stub(m_object, m_function, static_cast<Args&&>(args)...); }

    // Equal when both name the same object and the same function (two empty delegates are equal).
    bool operator==(FastDelegate const& other) const noexcept {
        return m_object == other.m_object && m_stub == other.m_stub &&
               std::memcmp(m_function, other.m_function, sizeof m_function) == 0;
    }
    bool operator!=(FastDelegate const& other) const noexcept { return !(*this == other); }
    // An ordering so that delegates can key maps and sets.
    bool operator<(FastDelegate const& other) const noexcept {
        if (m_object != other.m_object) {
            return std::less<void*>()(m_object, other.m_object);
        }
        if (m_stub != other.m_stub) {
            return std::less<void const*>()(reinterpret_cast<void const*>(m_stub),
                                            reinterpret_cast<void const*>(other.m_stub));
        }
        return std::memcmp(m_function, other.m_function, sizeof m_function) < 0;
    }

private:
    using Stub = R (*)(void* object, unsigned char const* function, Args&&... args);

    template <class X, class MemFn>
    void storeMember(X* object, MemFn function, Stub stub) noexcept {
        static_assert(sizeof(MemFn) <= sizeof(m_function), "member-function pointer too wide");
        clear();
        if (object == nullptr || function == nullptr) {
            return;
        }
        m_object = object;
        // Copy the pointer's bytes into zeroed storage so that equality can compare them as bytes.
        std::memcpy(m_function, &function, sizeof function);
        m_stub = stub;
    }

    template <class X, class MemFn>
    static R callMember(void* object, unsigned char const* function, Args&&... args) {
        MemFn fn;
        std::memcpy(&fn, function, sizeof fn);
        return (static_cast<X*>(object)->*fn)(static_cast<Args&&>(args)...);
    }

    static R callPlain(void*, unsigned char const* function, Args&&... args) {
        R (*fn)(Args...);
        std::memcpy(&fn, function, sizeof fn);
        return fn(static_cast<Args&&>(args)...);
    }

    void* m_object = nullptr;
    Stub m_stub = nullptr;
    alignas(void*) unsigned char m_function[detail::kFunctionBytes];
};

template <typename R = void>
using FastDelegate0 = FastDelegate<R()>;
template <typename A1, typename R = void>
using FastDelegate1 = FastDelegate<R(A1)>;
template <typename A1, typename A2, typename R = void>
using FastDelegate2 = FastDelegate<R(A1, A2)>;
template <typename A1, typename A2, typename A3, typename R = void>
using FastDelegate3 = FastDelegate<R(A1, A2, A3)>;
template <typename A1, typename A2, typename A3, typename A4, typename R = void>
using FastDelegate4 = FastDelegate<R(A1, A2, A3, A4)>;

template <class X, class Y, typename R, typename... Args>
FastDelegate<R(Args...)> MakeDelegate(Y* object, R (X::*function)(Args...)) {
    return FastDelegate<R(Args...)>(object, function);
}

template <class X, class Y, typename R, typename... Args>
FastDelegate<R(Args...)> MakeDelegate(Y const* object, R (X::*function)(Args...) const) {
    return FastDelegate<R(Args...)>(object, function);
}

template <typename R, typename... Args>
FastDelegate<R(Args...)> MakeDelegate(R (*function)(Args...)) {
    return FastDelegate<R(Args...)>(function);
}

} // namespace fastdelegate
