// Numeric toolbox of the utility source: quicksorts that carry an index
// array, the library's random generators, one classical Runge-Kutta step
// and a straight-line least-squares fit.
#pragma once

#include <cstdint>
#include <memory>

// Sorts keys[0..n-1] ascending; every exchange of keys is applied to
// index[] too, so an index array filled with 0..n-1 records the permutation.
// Not stable; keys equal to a pivot end up on its left.
void quickSort_i(int* keys, int* index, int n);

// Reorders index[0..n-1] so that keys[index[0]] <= keys[index[1]] <= ...
// The keys stay where they are; the caller fills index with a permutation.
void quickSort_d(const double* keys, int* index, int n);

void swap_int(int* a, int* b);
void swap_dbl(double* a, double* b);

// L'Ecuyer's combined generator with a Bays-Durham shuffle (the classic
// "ran2"): a uniform deviate in (0, 1). A seed <= 0 restarts the sequence;
// a positive seed continues from the process-wide state. The seed is
// advanced in place. All callers share one shuffle table and second
// generator; one thread at a time.
double ran2(std::int64_t* seed);

// ran2 on the library's own seed (starts at 1000).
double randUniform();

// Seeds the standard library's generator from the clock and takes its first
// value as the library's seed; the rest of the generator state is kept.
void init_random_seed();

// Standard normal deviate by the polar method; the second value of each
// accepted pair is kept for the next call.
double randGaussian();

// Exponential deviate of mean 1.
double randExponential();

// Roulette-wheel choice: the first index whose running sum of rates exceeds
// a * b, or -1 when none does (or n <= 0).
int select_reaction(const double* rates, int n, double a, double b);

// One classical fourth-order Runge-Kutta step of y' = f(x, y).
double rk4_one(double x, double y, double h, double (*f)(double, double));

// Derivative arrays travel as std::unique_ptr<double[]>, so the allocator
// (new[]) and the release (delete[]) are fixed by the type: the derivative
// function returns a new array of n values (e.g. std::make_unique<double[]>(n))
// and rk4_vec returns a new array that the caller owns.
using rk4_array = std::unique_ptr<double[]>;
using rk4_derivative = rk4_array (*)(double x, int n, const double* y);

// One classical fourth-order Runge-Kutta step of the system y' = f(x, y) of
// n components; y is left unchanged.
rk4_array rk4_vec(double x, int n, const double* y, double h, rk4_derivative f);

// Results of LinearRegression.
enum : int {
  kRegressionOk = 0,
  kRegressionTooFewPoints = -1,
  kRegressionDegenerate = -2,  // every x the same: no line through the points
};

// Least-squares fit of y = a + b x over n points; s is the standard error of
// the estimate. Needs n >= 3 (otherwise a message on standard error and
// kRegressionTooFewPoints). When all x coincide a, b and s are 0 and the
// result is kRegressionDegenerate.
int LinearRegression(const double* x, const double* y, int n, double* a, double* b, double* s);
