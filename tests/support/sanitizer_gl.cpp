// The sanitizer build of the test suites and of the game draws with Mesa's softpipe: the
// llvmpipe JIT registers its unwind tables through malloc, and the leak
// checker's slow unwinding inside malloc then deadlocks in the unwinder.
// The driver is also kept loaded to the end, so that the leak checker can
// name it (and its suppression match) after the display has let it go.
#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>

__attribute__((constructor)) static void use_softpipe() {
  setenv("GALLIUM_DRIVER", "softpipe", 0);
  for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/x86_64-linux-gnu/dri/kms_swrast_dri.so"})
    dlopen(lib, RTLD_LAZY | RTLD_NODELETE);
}
