#pragma once
// How the program's memory allocator gives freed memory back to the system.
namespace quorvel {

// Every block of 256 KB or more is served from a mapping of its own and returned to the system
// when it is freed. By default glibc raises that bound each time such a block is freed (up to
// 32 MB), after which the large buffers the program makes and frees over and over on several
// threads (recordings' bytes and decoded audio, page pictures, documents) are served from its
// heaps and stay there when freed: an hour of practice with stems leaves some 185 MB of freed
// memory in the heaps, the resident size growing with it. Safe to call more than once; a no-op
// where the allocator is not glibc's.
void returnLargeBlocksToTheSystem();

} // namespace quorvel
