#pragma once
// The work a piece of code does on the calling thread, counted instead of timed, so that a check
// of growth gives the same answer on an idle and on a busy machine: heap allocations (calls and
// bytes requested) always, and user-space instructions retired where the kernel gives this
// process a hardware counter (perf_event_open; often refused in containers and virtual machines).
#include <cstdint>
#include <functional>
#include <optional>

namespace zk::test {

struct Work {
    std::uint64_t allocations = 0;    // malloc, calloc, realloc (operator new goes through malloc)
    std::uint64_t allocatedBytes = 0; // bytes requested by those calls
    std::optional<std::uint64_t> instructions;
};

// Runs f once and returns what it did. Other threads' work is not counted.
Work CountWork(const std::function<void()>& f);

} // namespace zk::test
