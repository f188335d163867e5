// The crashes the probe plugin makes on request.
#pragma once

#include <string>

// `how` is "KIND" (on the calling thread), "KIND@N" (on N new threads at the
// same moment), "KIND@qt" (on a new QThread), "KIND@fork" (in a child process
// the calling thread forks and then waits for) or "KIND@abrt" (on a new thread
// while the calling thread sends it SIGABRT: one is pending, blocked, when it
// crashes, and more follow). Kinds: SEGV (a write to an
// unmapped address), ABRT (abort), FPE (integer division by zero), ILL (an
// undefined instruction), TRAP (a breakpoint instruction), BUS (a read past the
// end of a mapped file), OVERFLOW (unbounded recursion), FRAME (an undefined
// instruction with a frame pointer that points nowhere, so that walking the
// stack faults), NONE (no crash: the threads just end). An unknown kind does
// nothing.
void Crash(const std::string& how);
