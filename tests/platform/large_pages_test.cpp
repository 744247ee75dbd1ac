// The heap of a large load grows into memory asked for large pages, from any thread, and the
// memory holds what is written to it as any other.
#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <QFile>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kSanitizerHeap = true;
#else
constexpr bool kSanitizerHeap = false;
#endif
#else
constexpr bool kSanitizerHeap = false;
#endif

// Does the system give large pages where they are asked for, faulting them in whole?
bool LargePagesOnRequest() {
    const auto setting = [](const char* name) {
        QFile f(QStringLiteral("/sys/kernel/mm/transparent_hugepage/") + QLatin1String(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray enabled = setting("enabled"), defrag = setting("defrag");
    return (enabled.contains("[always]") || enabled.contains("[madvise]")) &&
           (defrag.contains("[always]") || defrag.contains("[madvise]") ||
            defrag.contains("[defer+madvise]"));
}

long PageFaultsOfThisThread() {
    struct rusage u {};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
}

std::uintptr_t HeapEnd() {
    return reinterpret_cast<std::uintptr_t>(::sbrk(0));
}

// Each test runs in a process of its own (one test per CTest case), so the heap is set up before
// any thread of the process starts, as main() does.
TEST(LargePages, ALoadOnAnotherThreadGrowsTheHeapIntoLargePages) {
    if (kSanitizerHeap)
        GTEST_SKIP() << "a sanitizer's allocator keeps no such heap";
    if (!LargePagesOnRequest())
        GTEST_SKIP() << "the system gives no large pages on request";
    zk::platform::UseOneGrowingHeap();
    constexpr std::size_t kBlock = 3000; // about a record
    constexpr std::size_t kTotal = 192u << 20;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::uintptr_t before = 0, after = 0;
    long faults = 0;
    std::thread loader([&] {
        before = HeapEnd();
        const long faultsBefore = PageFaultsOfThisThread();
        zk::platform::HeapLargePages pages;
        for (std::size_t i = 0; i < kTotal / kBlock; ++i) {
            blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(kBlock));
            std::fill_n(blocks.back().get(), kBlock, static_cast<unsigned char>(i));
            pages.Advise();
        }
        after = HeapEnd();
        faults = PageFaultsOfThisThread() - faultsBefore;
    });
    loader.join();
    // Every thread's records come from the one heap that grows.
    ASSERT_GE(after - before, kTotal);
    // The memory was asked for large pages before it was first written: a fraction of the page
    // faults of 4 KiB pages (one each).
    EXPECT_LT(faults, long(kTotal / 4096 / 8)) << "grew by " << (after - before);
    for (std::size_t i = 0; i < blocks.size(); i += 997)
        for (std::size_t k : {std::size_t(0), kBlock - 1})
            ASSERT_EQ(blocks[i][k], static_cast<unsigned char>(i)) << i;
}

} // namespace
