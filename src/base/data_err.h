// Reports a damaged or missing data file: one line on the standard error
// and in the run log. The caller refuses the data; nothing stops.
#pragma once

void data_err(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Fuzz runs silence the reports of the inputs they refuse by the thousand.
void data_err_quiet(bool quiet);
bool data_err_is_quiet();
