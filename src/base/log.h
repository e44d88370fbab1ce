// Debug trace, run log "LOG.TXT" and the fatal error.
#pragma once

// The debug trace: prints nothing in this program.
void dbg_print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Appends one formatted line to LOG.TXT in the game folder when the run-log
// setting is on; the file is emptied on the first line of each run.
void log_print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Shows the fatal error and ends the process; never returns.
[[noreturn]] void err_exit(const char* text);

// The run-log file's path; exposed for tests.
const char* log_path();
// Forget that LOG.TXT was emptied, as a new run would; for tests.
void log_reset_run();
