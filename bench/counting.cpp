// The program's allocation functions: each allocation is counted as the
// module's or the host's before it is handed to the C library's allocator.
#include <stdlib.h>

#include <atomic>
#include <cstddef>
#include <new>

#include "bench/bench.h"

namespace {

// Sorts allocations and host calls by who makes them, using the calling thread's HostDepth. The
// replacements for malloc's family and operator new pass through CountAllocation, which adds to
// one of two process-wide totals, and then take their block from glibc. HostScope and ModuleScope
// move the depth, and NoteHostCall reads it to count only calls made at depth 0. Nothing here
// resets the totals, so a measurement takes CurrentCounts before and after and subtracts. Without
// glibc the replacements are compiled out, while host calls are still counted.
std::atomic<long long> ModuleAllocations{0};
std::atomic<long long> HostAllocations{0};
std::atomic<long long> HostCalls{0};
// How deep in host code this thread is; 0 in the module (and the program).
thread_local int HostDepth = 0;

void CountAllocation()
{
    // The depth is per thread, so a host scope open on one thread does not affect how another
    // thread's allocations are sorted.
    if (HostDepth > 0)
        HostAllocations.fetch_add(1, std::memory_order_relaxed);
    else
        ModuleAllocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

namespace bench {

void NoteHostCall()
{
    // A hooked host function that calls another one does so at depth 1 or more, so only the outer
    // call counts.
    if (HostDepth == 0) HostCalls.fetch_add(1, std::memory_order_relaxed);
}

// The three loads are separate: while other threads run, the totals may belong to slightly
// different moments.
Counts CurrentCounts()
{
    Counts c;
    c.module_allocations = ModuleAllocations.load(std::memory_order_relaxed);
    c.host_allocations = HostAllocations.load(std::memory_order_relaxed);
    c.host_calls = HostCalls.load(std::memory_order_relaxed);
    return c;
}

// The later snapshot goes on the left: 120 host calls after and 100 before give 20.
Counts operator-(const Counts& a, const Counts& b)
{
    Counts d;
    d.module_allocations = a.module_allocations - b.module_allocations;
    d.host_allocations = a.host_allocations - b.host_allocations;
    d.host_calls = a.host_calls - b.host_calls;
    return d;
}

// A counter and not a flag, so scopes can nest: leaving the inner of two goes from 2 to 1, still
// the host's.
HostScope::HostScope() { ++HostDepth; }
HostScope::~HostScope() { --HostDepth; }

// Saves the whole depth because it may be more than 1: from 2 it drops to 0, and the destructor
// puts 2 back.
ModuleScope::ModuleScope() : saved_depth_(HostDepth) { HostDepth = 0; }
ModuleScope::~ModuleScope() { HostDepth = saved_depth_; }

bool AllocationsCounted()
{
#if defined(__GLIBC__)
    return true;
#else
    return false;
#endif
}

}  // namespace bench

#if defined(__GLIBC__)

// glibc's own allocator under its internal names: the replacements below
// count and hand on to it, so every block still comes from one heap.
extern "C" {
// Calling malloc from its own replacement would recurse without end; these names bypass it.
void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size)
{
    CountAllocation();
    return __libc_malloc(size);
}

// Frees are not counted, so the totals tell allocations made, not blocks still held.
void free(void* block) { __libc_free(block); }

void* calloc(size_t count, size_t size)
{
    CountAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size)
{
    // Counts one allocation per call, even when the block is resized in place.
    CountAllocation();
    return __libc_realloc(block, size);
}

void* memalign(size_t alignment, size_t size)
{
    CountAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    CountAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16. A
    // refused call is not counted.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    CountAllocation();
    void* block = __libc_memalign(alignment, size);
    // The error is the return value, and *result keeps its old value.
    if (block == nullptr) return 12;  // ENOMEM
    *result = block;
    return 0;
}
}  // extern "C"

namespace {

// operator new's block, counted, from glibc's allocator: aligned when an
// alignment is given, and a null block a bad_alloc unless the form is the
// nothrow one.
template <bool Throws>
void* NewBlock(std::size_t size, std::size_t alignment = 0) noexcept(!Throws)
{
    CountAllocation();
    // operator new must return a non-null pointer even for zero bytes, so one byte is asked for.
    if (size == 0) size = 1;
    // Goes straight to glibc and not through malloc above, which would count the same allocation
    // twice.
    void* block = alignment == 0 ? __libc_malloc(size) : __libc_memalign(alignment, size);
    if constexpr (Throws) {
        if (block == nullptr) throw std::bad_alloc();
    }
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return NewBlock<true>(size); }
void* operator new[](std::size_t size) { return NewBlock<true>(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return NewBlock<false>(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return NewBlock<false>(size); }
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return NewBlock<true>(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return NewBlock<true>(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewBlock<false>(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewBlock<false>(size, static_cast<std::size_t>(alignment));
}

// All forms can ignore size and alignment, since glibc's free takes blocks from both its malloc
// and its memalign.
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete(void* block, std::align_val_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { __libc_free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(block); }

#endif
