/* The mathematical functions the module imports from msvcrt.dll. */
#ifndef TARVIK_CRT_MATH_H
#define TARVIK_CRT_MATH_H

#ifdef __cplusplus
extern "C" {
#endif

/* Gives the double functions C linkage, so that C++ callers link to unmangled names, and builds
   four more inline from arithmetic and comparisons. */
double sin(double x);
double cos(double x);
double asin(double x);
double acos(double x);
double atan2(double y, double x);
double sqrt(double x);
double log10(double x);
double fabs(double x);
double exp(double x);
double tan(double x);
double floor(double x);

/* C99's, which msvcrt.dll does not have. */
static inline int isnan(double x)
{
    return x != x;
}
static inline int isfinite(double x)
{
    /* Infinity minus itself is NaN, which equals nothing. */
    return x - x == 0;
}
static inline double fmin(double a, double b)
{
    /* A NaN counts as missing: fmin(NaN, 2) is 2. */
    if (a != a) return b;
    if (b != b) return a;
    return a < b ? a : b;
}
static inline double fmax(double a, double b)
{
    if (a != a) return b;
    if (b != b) return a;
    return a > b ? a : b;
}

#ifdef __cplusplus
}
#endif

#endif
