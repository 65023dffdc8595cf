#include "engine/Ref.h"

#include <cassert>

namespace engine {
namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> refs;
    return refs;
}
}  // namespace

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* ref) {
    pool().push_back(ref);
}

void AutoreleasePool::drain() {
    // Destructors may autorelease again; keep going until the pool stays empty.
    while (!pool().empty()) {
        std::vector<Ref*> batch;
        batch.swap(pool());
        for (Ref* ref : batch) ref->release();
    }
}

}  // namespace engine
