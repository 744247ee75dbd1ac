// Starts one program and reports its wall time and peak resident memory, for the start benchmark:
//
//   bench_measured_start OUTPUT-FILE TIMEOUT-MS PROGRAM [ARGUMENT]...
//
// PROGRAM runs with this process's environment, its output appended to OUTPUT-FILE. When it ends,
// one line goes to standard output: "<exit status or -1> <peak resident KiB> <nanoseconds>".
//
// Why a process of its own: Linux counts in a process's peak (ru_maxrss) the peak of the memory it
// was started from, at fork and again at exec. Started straight from the benchmark, which holds
// the generated commands, every program would seem as large as the benchmark. From here, the floor
// is this small program's own memory (about 2 MiB).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace {

long long NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUTPUT-FILE TIMEOUT-MS PROGRAM [ARGUMENT]...\n", argv[0]);
        return 2;
    }
    const int timeoutMs = std::atoi(argv[2]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, argv[1], O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const long long started = NowNs();
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[3], &actions, nullptr, argv + 3, environ) != 0) {
        std::printf("-1 0 0\n");
        return 1;
    }
    // A program that hangs (a box waiting for the user) is ended after the timeout.
    bool timedOut = false;
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) == 0) {
            timedOut = true;
            kill(pid, SIGKILL);
        }
        close(pidfd);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return 1;
    const long long ns = NowNs() - started;
    const int exitStatus = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::printf("%d %ld %lld\n", exitStatus, usage.ru_maxrss, ns);
    return 0;
}
