#include "base/data_err.h"

#include <cstdarg>
#include <cstdio>

#include "base/log.h"

void data_err(const char* fmt, ...) {
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  std::fprintf(stderr, "%s\n", line);
  log_print("%s\n", line);
}
