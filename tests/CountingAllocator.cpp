// The replacements live in a translation unit of their own: inlined into a caller,
// GCC would pair a replaced operator new with the free inside operator delete and
// warn of a mismatch (-Wmismatched-new-delete).
#include "tests/CountingAllocator.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local long allocations = 0;
thread_local long releases = 0;

void* allocate (std::size_t size)
{
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

// aligned_alloc is not wrapped, so this one counts itself.
void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    ++allocations;
    const auto align = static_cast<std::size_t> (alignment);
    if (void* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}
} // namespace

extern "C"
{
    void* __real_malloc (std::size_t);
    void* __real_calloc (std::size_t, std::size_t);
    void* __real_realloc (void*, std::size_t);
    void __real_free (void*);

    void* __wrap_malloc (std::size_t size)
    {
        ++allocations;
        return __real_malloc (size);
    }

    void* __wrap_calloc (std::size_t count, std::size_t size)
    {
        ++allocations;
        return __real_calloc (count, size);
    }

    void* __wrap_realloc (void* p, std::size_t size)
    {
        ++allocations;
        return __real_realloc (p, size);
    }

    void __wrap_free (void* p)
    {
        if (p != nullptr)
            ++releases;
        __real_free (p);
    }
}

// The array and nothrow forms of the standard library forward to these; the malloc
// and free inside them are counted by the wrappers above.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace vtest
{
AllocationCount allocationsOnThisThread() { return { allocations, releases }; }
} // namespace vtest
