// Allocation counting replaces malloc, calloc and realloc of this test program with versions that
// forward to glibc and count while a CountWork on the same thread is running; outside of it they
// only forward. Under the address or thread sanitizer, which own those functions, the sanitizer's
// allocation hook counts instead.
#include "work_count.h"

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZK_TEST_SANITIZER_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ZK_TEST_SANITIZER_MALLOC 1
#endif
#endif

namespace {

// The counts of the CountWork running on this thread, or null.
thread_local zk::test::Work* tCounting = nullptr;

inline void Count(std::size_t bytes) {
    if (zk::test::Work* w = tCounting) {
        ++w->allocations;
        w->allocatedBytes += bytes;
    }
}

} // namespace

#ifdef ZK_TEST_SANITIZER_MALLOC

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {

// Both hooks are needed: the sanitizer refuses a pair with a null one.
void InstallHook() {
    static const int installed = __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void*, std::size_t size) { Count(size); }, [](const volatile void*) {});
    (void)installed;
}

} // namespace

#else

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);

void* malloc(std::size_t size) noexcept {
    Count(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    Count(count * size);
    return __libc_calloc(count, size);
}

void* realloc(void* p, std::size_t size) noexcept {
    Count(size);
    return __libc_realloc(p, size);
}
}

namespace {

void InstallHook() {}

} // namespace

#endif

namespace {

// User-space instructions of the calling thread; not Valid() where the kernel refuses the counter.
class InstructionCounter {
public:
    InstructionCounter() {
        perf_event_attr attr{};
        attr.size = sizeof attr;
        attr.type = PERF_TYPE_HARDWARE;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        FFd = int(::syscall(SYS_perf_event_open, &attr, 0 /* this thread */, -1 /* any CPU */, -1,
                            PERF_FLAG_FD_CLOEXEC));
    }
    ~InstructionCounter() {
        if (FFd >= 0)
            ::close(FFd);
    }
    InstructionCounter(const InstructionCounter&) = delete;
    InstructionCounter& operator=(const InstructionCounter&) = delete;

    bool Valid() const { return FFd >= 0; }
    void Start() {
        ::ioctl(FFd, PERF_EVENT_IOC_RESET, 0);
        ::ioctl(FFd, PERF_EVENT_IOC_ENABLE, 0);
    }
    std::optional<std::uint64_t> Stop() {
        ::ioctl(FFd, PERF_EVENT_IOC_DISABLE, 0);
        std::uint64_t n = 0;
        if (::read(FFd, &n, sizeof n) != ssize_t(sizeof n))
            return std::nullopt;
        return n;
    }

private:
    int FFd = -1;
};

} // namespace

namespace zk::test {

Work CountWork(const std::function<void()>& f) {
    InstallHook();
    InstructionCounter instructions;
    Work w;
    zk::test::Work* const outer = tCounting;
    tCounting = &w;
    if (instructions.Valid())
        instructions.Start();
    f();
    if (instructions.Valid())
        w.instructions = instructions.Stop();
    tCounting = outer;
    return w;
}

} // namespace zk::test
