#pragma once
// SHA-256 of bytes in memory, as 64 lower-case hexadecimal digits: the
// commit records of the saves name each file's digest.
#include <cstddef>
#include <cstdint>

void sha256_hex(const uint8_t *data, size_t size, char out[65]);
