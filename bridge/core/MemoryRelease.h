// Memory the allocator keeps after a flood has ended.
#pragma once

// Gives the free memory the allocator holds back to the system when it holds
// much of it. Nothing where the allocator offers no way to do it.
void releaseFreedMemory();
