// The sanitizer build of the test suites draws with Mesa's softpipe: the
// llvmpipe JIT registers its unwind tables through malloc, and the leak
// checker's slow unwinding inside malloc then deadlocks in the unwinder.
#include <cstdlib>

__attribute__((constructor)) static void use_softpipe() { setenv("GALLIUM_DRIVER", "softpipe", 0); }
