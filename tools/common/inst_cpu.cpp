// CPUID questions of the hash routines.
#include "tools/common/inst_cpu.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>

int inst_cpu_has_clmul(void)
{
    unsigned a, b, c, d;
    return __get_cpuid(1, &a, &b, &c, &d) && (c & bit_PCLMUL) && (c & bit_SSE4_1);
}

int inst_cpu_has_sha(void)
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return 0;
    if (!(c & bit_SSSE3) || !(c & bit_SSE4_1))
        return 0;
    if (__get_cpuid_max(0, nullptr) < 7)
        return 0;
    __cpuid_count(7, 0, a, b, c, d);
    return (b & (1u << 29)) != 0;
}
#else
int inst_cpu_has_clmul(void)
{
    return 0;
}
int inst_cpu_has_sha(void)
{
    return 0;
}
#endif
