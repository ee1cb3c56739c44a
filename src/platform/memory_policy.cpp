#include "platform/memory_policy.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quorvel {

void returnLargeBlocksToTheSystem()
{
#if defined(__GLIBC__)
    // Setting the bound also stops glibc from moving it (and the trim bound with it).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace quorvel
