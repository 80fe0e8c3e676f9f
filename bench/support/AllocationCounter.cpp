#include "bench/support/AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>
#include <new>

namespace bench_support {
long allocations = 0;
long bulletAllocations = 0;

namespace {

void* countedBulletAlloc(size_t size) {
    ++allocations;
    ++bulletAllocations;
    return std::malloc(size ? size : 1);
}
void countedBulletFree(void* p) {
    std::free(p);
}

// Bullet allocates through its own hook, not operator new; count it too.
const bool bulletCounted = [] {
    btAlignedAllocSetCustom(countedBulletAlloc, countedBulletFree);
    return true;
}();

} // namespace
} // namespace bench_support

// The replacements pair malloc with free; GCC cannot see that through the
// replaced operators and would warn about every delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++bench_support::allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
