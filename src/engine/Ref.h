#pragma once
// Intrusive reference counting. Factories return objects with one reference that the autorelease pool drops
// at the end of the frame; whoever keeps an object (a parent node, the action manager) retains it.

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

/// Base of every reference-counted engine object. Not thread-safe: main thread only.
class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() { --live_; }

    /// Adds a reference.
    void retain() { ++refCount_; }
    /// Drops a reference; the object is deleted when none is left.
    void release();
    /// Hands the caller's reference to the autorelease pool, which drops it at the end of the frame.
    Ref* autorelease();
    /// The number of references.
    uint32_t referenceCount() const { return refCount_; }
    /// How many Ref objects exist in the process: leak tests compare it before and after.
    static int64_t liveObjects() { return live_; }

  protected:
    Ref() { ++live_; }

  private:
    uint32_t refCount_ = 1;
    static inline int64_t live_ = 0;
};

/// The pool of references dropped at the end of each frame.
class AutoreleasePool {
  public:
    /// Queues a reference to drop.
    static void add(Ref* ref);
    /// Drops every queued reference (objects released while draining are handled too).
    static void drain();
};

/// A strong pointer to a Ref: retains on copy, releases on reset.
template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(T* p) : ptr_(p) {  // NOLINT: implicit from raw pointers is the point
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(std::exchange(o.ptr_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(ptr_, o.ptr_);
        return *this;
    }
    /// Drops the reference.
    void reset() {
        if (T* p = std::exchange(ptr_, nullptr)) p->release();
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const RefPtr& o) const { return ptr_ == o.ptr_; }
    bool operator==(const T* p) const { return ptr_ == p; }

  private:
    T* ptr_ = nullptr;
};

}  // namespace engine
