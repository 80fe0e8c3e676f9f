// Under AddressSanitizer the leak check runs at exit, and it fails outright when the
// software rasteriser's worker threads are still winding down then. The rasteriser
// draws on the calling thread alone when asked before any GL context exists.
#if defined(__SANITIZE_ADDRESS__)
#include <cstdlib>

namespace {
[[maybe_unused]] const bool oneRasteriserThread = [] {
    setenv("LP_NUM_THREADS", "1", 0); // a value set by the caller wins
    return true;
}();
} // namespace
#endif
