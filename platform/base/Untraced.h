// Loops over pixels or bytes whose branches follow the data, not the input's
// structure. The fuzz build leaves them out of its coverage: tracing every
// comparison of a pixel loop made such loops most of a target's time while
// telling the fuzzer nothing. The memory checks stay.
#pragma once

#if defined(__clang__)
#define FERLAN_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define FERLAN_UNTRACED
#endif
