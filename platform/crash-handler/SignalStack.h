// Alternate signal stacks, so that a fatal-signal handler also runs for a
// thread that has overflowed its own stack. Every thread created in the
// process gets one of its own (thread creation is wrapped, see the .cpp),
// released when the thread ends.
#pragma once

namespace SignalStack {

// Gives the calling thread an alternate signal stack unless it has one that is
// large enough; false when none could be set up. One set up here is kept until
// the process ends.
bool EnsureForThisThread();

}  // namespace SignalStack
