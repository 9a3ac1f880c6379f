/* Ties newlib's log10 kernel to its current log, as glibc does, and gives
   it the C standard's wrapper. */
#include <errno.h>

#include "fdlibm.h"

double __ieee754_log(double x) { return log(x); }

double log10(double x) {
    if (islessequal(x, 0.0)) errno = x == 0 ? ERANGE : EDOM;
    return __ieee754_log10(x);
}
