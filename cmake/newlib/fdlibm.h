/* Stands in for newlib's fdlibm.h when its pow, log and log10 are built
   for the Windows executables: only what those sources use, without
   newlib's own C library headers, which would clash with mingw-w64's. */
#ifndef QUARVENIK_FDLIBM_H
#define QUARVENIK_FDLIBM_H

#include <math.h>
#include <stdint.h>
#include <string.h>

/* The current implementations, not the old fdlibm ones. */
#define __OBSOLETE_MATH 0

typedef int32_t __int32_t;
typedef uint32_t __uint32_t;

static inline uint64_t quarvenik_bits(double x) {
    uint64_t u;
    memcpy(&u, &x, sizeof u);
    return u;
}

static inline double quarvenik_double(uint64_t u) {
    double x;
    memcpy(&x, &u, sizeof x);
    return x;
}

#define EXTRACT_WORDS(hi, lo, d)                 \
    do {                                         \
        const uint64_t w_ = quarvenik_bits(d);   \
        (hi) = (__int32_t)(w_ >> 32);            \
        (lo) = (__uint32_t)w_;                   \
    } while (0)

#define GET_HIGH_WORD(hi, d)                              \
    do {                                                  \
        (hi) = (__int32_t)(quarvenik_bits(d) >> 32);      \
    } while (0)

#define SET_HIGH_WORD(d, hi)                                                  \
    do {                                                                      \
        const uint64_t w_ = quarvenik_bits(d);                                \
        (d) = quarvenik_double(((uint64_t)(__uint32_t)(hi) << 32) |           \
                               (w_ & 0xffffffffu));                           \
    } while (0)

double __ieee754_log(double x);
double __ieee754_log10(double x);

#endif
