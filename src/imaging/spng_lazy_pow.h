/* Compiled into libspng ahead of its own source: its one call of libm, pow(), goes to
   kestrova_spng_pow() instead. */
#ifndef KESTROVA_SPNG_LAZY_POW_H
#define KESTROVA_SPNG_LAZY_POW_H

#include <math.h>

double kestrova_spng_pow(double base, double exponent);

#define pow kestrova_spng_pow

#endif
