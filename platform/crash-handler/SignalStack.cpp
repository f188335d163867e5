// Built without sanitizer instrumentation: the thread start below runs before
// a sanitizer has set up the new thread.
#include "SignalStack.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace {

constexpr size_t kStackSize = 256 * 1024;
// A stack someone else set up is kept when it has at least this much.
constexpr size_t kEnoughStack = 64 * 1024;

using StartRoutine = void* (*)(void*);
using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, StartRoutine, void*);

// One mapping per thread: a guard page, this record, then the stack.
struct ThreadStack {
    StartRoutine routine;
    void* arg;
    size_t mappingSize;
    bool installed;
    stack_t previous;
};

size_t pageSize()
{
    static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

size_t recordSize() { return (sizeof(ThreadStack) + 63) & ~size_t{63}; }

ThreadStack* mapStack()
{
    const size_t size = pageSize() + recordSize() + kStackSize;
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANON, -1, 0);
    if (mapping == MAP_FAILED) return nullptr;
    // A handler that overruns the stack faults on the guard page instead of
    // writing over whatever lies below.
    mprotect(mapping, pageSize(), PROT_NONE);
    auto* record = reinterpret_cast<ThreadStack*>(static_cast<char*>(mapping) + pageSize());
    *record = ThreadStack{};
    record->mappingSize = size;
    return record;
}

void* mappingOf(ThreadStack* record) { return reinterpret_cast<char*>(record) - pageSize(); }

bool hasEnoughStack(const stack_t& current)
{
    return !(current.ss_flags & SS_DISABLE) && current.ss_size >= kEnoughStack;
}

// Installs the record's stack on the calling thread unless it has one already.
void install(ThreadStack* record)
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || hasEnoughStack(current)) return;
    stack_t stack{};
    stack.ss_sp = reinterpret_cast<char*>(record) + recordSize();
    stack.ss_size = kStackSize;
    record->previous = current;
    record->installed = sigaltstack(&stack, nullptr) == 0;
}

void release(void* raw)
{
    auto* record = static_cast<ThreadStack*>(raw);
    if (record->installed) {
        stack_t current{};
        if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_ONSTACK))
            return;  // still in use by a handler: kept
        stack_t previous = record->previous;
        if (previous.ss_flags & SS_DISABLE) {
            previous = stack_t{};
            previous.ss_flags = SS_DISABLE;
            previous.ss_size = kStackSize;  // some systems want a size even here
        }
        sigaltstack(&previous, nullptr);
    }
    munmap(mappingOf(record), record->mappingSize);
}

void* startWithSignalStack(void* raw)
{
    auto* record = static_cast<ThreadStack*>(raw);
    install(record);
    void* result = nullptr;
    // Also released when the thread exits or is cancelled inside the routine.
    pthread_cleanup_push(release, record);
    result = record->routine(record->arg);
    pthread_cleanup_pop(1);
    return result;
}

int createWithSignalStack(CreateFn create, pthread_t* thread, const pthread_attr_t* attr,
                          StartRoutine routine, void* arg)
{
    if (create == nullptr) return EAGAIN;
    ThreadStack* record = mapStack();
    if (record == nullptr) return create(thread, attr, routine, arg);
    record->routine = routine;
    record->arg = arg;
    const int result = create(thread, attr, startWithSignalStack, record);
    if (result != 0) munmap(mappingOf(record), record->mappingSize);
    return result;
}

}  // namespace

namespace SignalStack {

bool EnsureForThisThread()
{
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && hasEnoughStack(current)) return true;
    ThreadStack* record = mapStack();
    if (record == nullptr) return false;
    install(record);
    if (record->installed) return true;
    munmap(mappingOf(record), record->mappingSize);
    return false;
}

}  // namespace SignalStack

#ifdef __APPLE__
// dyld sends every other image's calls of pthread_create here; calls from this
// image reach the system's.
namespace {
int createThread(pthread_t* thread, const pthread_attr_t* attr, StartRoutine routine, void* arg)
{
    return createWithSignalStack(&pthread_create, thread, attr, routine, arg);
}
struct Interpose {
    const void* replacement;
    const void* original;
};
__attribute__((used, section("__DATA,__interpose"))) const Interpose kInterpose[] = {
    {reinterpret_cast<const void*>(&createThread), reinterpret_cast<const void*>(&pthread_create)},
};
}  // namespace
#else
// Every image that looks pthread_create up finds this one first (the host
// links this library before the C library); the system's comes next.
extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t* thread,
                                                                     const pthread_attr_t* attr,
                                                                     StartRoutine routine,
                                                                     void* arg) noexcept
{
    static const CreateFn next = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
    return createWithSignalStack(next, thread, attr, routine, arg);
}
#endif
