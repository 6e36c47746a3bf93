/* libspng raises to a power only to correct gamma, which Kestrova never asks it to do, and pow()
   is all it takes from libm. Linking libm for it would make every batch run load one more shared
   library, some hundred microseconds on virtual machines, so libm's pow() is looked up the first
   time it is called. */
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

typedef double (*PowFunction)(double, double);

static PowFunction libmPow;
static pthread_once_t libmPowFound = PTHREAD_ONCE_INIT;

static void findLibmPow(void) {
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
    if (libm != NULL) {
        libmPow = (PowFunction)dlsym(libm, "pow");
    }
}

double kestrova_spng_pow(double base, double exponent) {
    pthread_once(&libmPowFound, findLibmPow);
    if (libmPow == NULL) {
        /* Every glibc system has libm; one without it cannot run this program correctly. */
        fputs("kestrova: libm.so.6 cannot be loaded\n", stderr);
        abort();
    }
    return libmPow(base, exponent);
}
