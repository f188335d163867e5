// Memory the allocator keeps after a flood has ended.
#pragma once

// Has large blocks (messages, socket buffers) mapped on their own, so that
// freeing one gives it back at once instead of leaving the heap grown. Called
// once at start, before other threads run.
void keepLargeBlocksApart();

// Gives the free memory the allocator holds back to the system when it holds
// much of it. Nothing where the allocator offers no way to do it.
void releaseFreedMemory();
