#pragma once

namespace bench_support {

// Heap allocations made through operator new by this benchmark program (the
// replacements live in AllocationCounter.cpp, linked into every benchmark). Read it
// around the code under test; hooks of libraries with allocators of their own add
// to it too.
extern long allocations;
// Of those, the ones Bullet made through its own allocation hook.
extern long bulletAllocations;

} // namespace bench_support
