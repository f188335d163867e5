// Built without sanitizers: each kind is a real fault, not a sanitizer report.
#include "Crash.h"

#include <QThread>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void segv()
{
    // Not null, so that no check stands in for the fault.
    volatile uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 1;
}

void fpe()
{
    volatile int one = 1;
    volatile int zero = 0;
    volatile int result = one / zero;
    (void)result;
}

void ill()
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("ud2");
#elif defined(__aarch64__)
    asm volatile(".inst 0x00000000");
#else
    std::raise(SIGILL);
#endif
}

void trap()
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("int3");
#elif defined(__aarch64__)
    asm volatile("brk #0");
#else
    std::raise(SIGTRAP);
#endif
}

void bus()
{
    FILE* file = std::tmpfile();
    const long page = sysconf(_SC_PAGESIZE);
    void* mapped =
        file ? mmap(nullptr, static_cast<size_t>(page), PROT_READ, MAP_SHARED, fileno(file), 0)
             : MAP_FAILED;
    if (mapped == MAP_FAILED) std::abort();
    // The file is empty: its first page has nothing behind it.
    volatile char c = *static_cast<volatile char*>(mapped);
    (void)c;
}

// Ends only where the stack does: `limit` is never reached.
__attribute__((noinline)) int recurse(int depth, volatile const int& limit)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth == limit) return frame[0];
    return recurse(depth + 1, limit) + frame[0];
}

void overflow()
{
    static volatile const int limit = -1;
    recurse(0, limit);
}

// Compiled with frame pointers: the unwinder finds the caller through the frame
// pointer, which now points at an unmapped page.
__attribute__((noinline)) void touch(volatile char* byte) { *byte = 1; }

__attribute__((noinline)) void badFrame()
{
    volatile char local = 0;
    touch(&local);
#if defined(__x86_64__)
    asm volatile("movq $16, %%rbp\n\tud2" ::: "memory");
#elif defined(__aarch64__)
    asm volatile("mov x29, #16\n\t.inst 0x00000000" ::: "memory");
#else
    ill();
#endif
}

void none() {}

using CrashFn = void (*)();

CrashFn crashOf(const std::string& kind)
{
    static const struct {
        const char* kind;
        CrashFn fn;
    } kKinds[] = {
        {"SEGV", segv}, {"ABRT", std::abort},   {"FPE", fpe},        {"ILL", ill},   {"TRAP", trap},
        {"BUS", bus},   {"OVERFLOW", overflow}, {"FRAME", badFrame}, {"NONE", none},
    };
    for (const auto& entry : kKinds)
        if (kind == entry.kind) return entry.fn;
    return nullptr;
}

// N threads that crash together: each waits, spinning, until all are ready.
void crashOnThreads(CrashFn fn, int count)
{
    struct Start {
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
    };
    auto start = std::make_shared<Start>();
    for (int i = 0; i < count; ++i) {
        std::thread([fn, start] {
            start->ready.fetch_add(1);
            while (!start->go.load()) {}
            fn();
        }).detach();
    }
    while (start->ready.load() < count) std::this_thread::yield();
    start->go.store(true);
}

// The child crashes on its only thread; the calling thread waits for it.
void crashInChild(CrashFn fn)
{
    const pid_t child = fork();
    if (child == 0) {
        fn();
        _exit(0);
    }
    while (child > 0 && waitpid(child, nullptr, 0) < 0 && errno == EINTR) {}
}

// The new thread blocks SIGABRT and crashes once one sent to it is pending;
// the calling thread goes on sending until the crash ends the process.
void crashWithAbortSent(CrashFn fn)
{
    struct Shared {
        std::atomic<bool> blocked{false};
        std::atomic<bool> done{false};
    };
    auto shared = std::make_shared<Shared>();
    std::thread target([fn, shared] {
        sigset_t abortSignal;
        sigemptyset(&abortSignal);
        sigaddset(&abortSignal, SIGABRT);
        pthread_sigmask(SIG_BLOCK, &abortSignal, nullptr);
        shared->blocked.store(true);
        sigset_t pending;
        do sigpending(&pending);
        while (!sigismember(&pending, SIGABRT));
        fn();
        shared->done.store(true);
    });
    while (!shared->blocked.load()) std::this_thread::yield();
    while (!shared->done.load()) {
        pthread_kill(target.native_handle(), SIGABRT);
        std::this_thread::yield();
    }
    target.join();
}

}  // namespace

void Crash(const std::string& how)
{
    const size_t at = how.find('@');
    CrashFn fn = crashOf(how.substr(0, at));
    if (fn == nullptr) return;
    if (at == std::string::npos) {
        fn();
        return;
    }
    const std::string threads = how.substr(at + 1);
    if (threads == "qt") {
        QThread* thread = QThread::create(fn);
        thread->start();
        return;
    }
    if (threads == "fork") return crashInChild(fn);
    if (threads == "abrt") return crashWithAbortSent(fn);
    crashOnThreads(fn, std::atoi(threads.c_str()));
}
