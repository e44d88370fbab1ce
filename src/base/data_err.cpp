/*
 * Formats a report once into a 1024-byte buffer, cutting longer text, and sends that same line to
 * both outputs unless the quiet switch is on.
 */
#include "base/data_err.h"

#include <cstdarg>
#include <cstdio>

#include "base/log.h"

namespace {
bool g_quiet = false;
}  // namespace

void data_err_quiet(bool quiet) { g_quiet = quiet; }
bool data_err_is_quiet() { return g_quiet; }

void data_err(const char* fmt, ...) {
  if (g_quiet) return;
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  std::fprintf(stderr, "%s\n", line);
  log_print("%s\n", line);
}
