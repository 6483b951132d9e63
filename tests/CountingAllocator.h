#pragma once

// Linking CountingAllocator.cpp into a test program replaces the global operator new and
// delete, so that every allocation of that program is counted. Give such a test a program
// of its own.
namespace vtest
{
long allocationCount();
}
