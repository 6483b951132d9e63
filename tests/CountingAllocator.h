#pragma once

// Counts, per thread, every allocation and release a test program makes: operator new
// and delete in all their forms, and (through the linker's --wrap, which
// vantory_count_allocations in tests/CMakeLists.txt adds) malloc, calloc, realloc and
// free called from the program's own code, the framework's included.
namespace vtest
{
struct AllocationCount
{
    long allocations = 0;
    long releases = 0;

    AllocationCount operator- (const AllocationCount& earlier) const
    {
        return { allocations - earlier.allocations, releases - earlier.releases };
    }
};

AllocationCount allocationsOnThisThread();
} // namespace vtest
