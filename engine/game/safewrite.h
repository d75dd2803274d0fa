#pragma once
// Whole-file writes that never leave a file half written: the bytes go to
// a temporary file beside the target, every write and the close are
// checked, and only then is it renamed over the old file.
#include <cstddef>
#include <cstdint>

// 0 when written, else the system error number (the old file stays).
int safe_write_file(const char *path, const uint8_t *data, size_t size);
// Test seam: when >= 0, a write fails once this many bytes are written.
extern long Safe_write_fail_at;
