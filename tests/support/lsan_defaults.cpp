// Leak-checker defaults for the sanitizer build of the test suites and of
// the game (src/app): the window system's and the graphics driver's
// libraries keep some blocks for the life of the process, reached through
// SDL's video start-up (and fontconfig its configuration, read once by the
// glyph outlines; the media framework and its object system their type
// registry and plugin cache).
extern "C" const char* __lsan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libSDL2-2.0.so\n"
         "leak:libEGL\n"
         "leak:libGLX\n"
         "leak:libGL.so\n"
         "leak:libgallium\n"
         "leak:swrast_dri\n"
         "leak:libasound\n"
         "leak:libfontconfig\n"
         "leak:libgstreamer-1.0\n"
         "leak:libglib-2.0\n"
         "leak:libgobject-2.0\n"
         "leak:libfluidsynth\n";
}
