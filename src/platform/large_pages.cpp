#include "platform/large_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace zk::platform {

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;
// How far the main heap grows at a time, ahead of what it hands out: the memory a load goes on into
// after HeapLargePages::Advise has asked for large pages for it.
constexpr int kHeapStep = 64 << 20;

std::size_t RoundUp(std::size_t a) {
    return (a + kLargePage - 1) / kLargePage * kLargePage;
}
std::size_t RoundDown(std::size_t a) {
    return a / kLargePage * kLargePage;
}

bool AskLargePages(std::size_t from, std::size_t to) {
#ifdef MADV_HUGEPAGE
    return from < to && ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
#else
    (void)from;
    (void)to;
    return false;
#endif
}

std::size_t HeapEnd() {
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

} // namespace

void UseOneGrowingHeap() {
#ifdef M_ARENA_MAX
    ::mallopt(M_ARENA_MAX, 1);
    ::mallopt(M_TOP_PAD, kHeapStep);
#endif
}

// From the heap's free top (never handed out, or not for long) up to its end. Rounded up, so that
// nothing below the heap is ever asked for.
HeapLargePages::HeapLargePages() {
    const struct mallinfo2 m = ::mallinfo2();
    const std::size_t end = HeapEnd();
    FEnd = RoundUp(end - std::min<std::size_t>(m.keepcost, end));
}

void HeapLargePages::Advise() {
    const std::size_t end = RoundDown(HeapEnd());
    if (end <= FEnd)
        return;
    AskLargePages(FEnd, end);
    FEnd = end;
}

void AdviseLargePages(void* data, std::size_t size) {
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    AskLargePages(RoundUp(at), RoundDown(at + size));
}

} // namespace zk::platform
