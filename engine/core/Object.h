#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// Shared with every handle to an object; outlives the object so a handle can
// tell that its target is gone.
struct LifeToken {
    bool alive = true;
};

// Base of everything that lives in the world and can be referred to by handle.
class Object {
public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    bool alive() const { return token_->alive; }

protected:
    void markDestroyed() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
};

// Thrown when a handle that is empty or whose target was destroyed is used.
// The engine catches it at the edge of every callback and logs it.
class MissingReference : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A handle to an object that reports when its target has been destroyed.
// get() returns null then; operator-> throws MissingReference.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), token_(p ? p->lifeToken() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    // True when the handle was set to something, even if it is gone now.
    bool assigned() const { return ptr_ != nullptr; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T& deref() const {
        if (T* p = get()) return *p;
        throw MissingReference(ptr_ ? "the referenced object has been destroyed" : "a reference is not set");
    }

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

} // namespace engine
