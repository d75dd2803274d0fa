#pragma once
// What the processor offers the hash routines, asked with CPUID; 0 on
// processors other than x86.

// Carry-less multiplication with SSE4.1 (the CRC-32 folding).
int inst_cpu_has_clmul(void);
// The SHA extensions with SSSE3 and SSE4.1.
int inst_cpu_has_sha(void);
