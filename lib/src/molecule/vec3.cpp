/*
 * Component-wise arithmetic for the three-vector. The compound operators change their left side in
 * place; the binary operators for sums, differences and scaling apply them to a copy, so each rule
 * is written once.
 */
#include "molecule/vec3.h"

#include <cassert>
#include <cmath>

double vec3::operator[](std::size_t i) const {
  assert(i < 3 && "vec[] integer larger than 2");
  // With NDEBUG defined the assertion vanishes and an index above 2 yields z.
  return i == 0 ? _x : (i == 1 ? _y : _z);
}

double& vec3::operator[](std::size_t i) {
  assert(i < 3 && "vec[] integer larger than 2");
  return i == 0 ? _x : (i == 1 ? _y : _z);
}

vec3& vec3::operator+=(const vec3& v) {
  _x += v._x;
  _y += v._y;
  _z += v._z;
  return *this;
}

vec3& vec3::operator-=(const vec3& v) {
  _x -= v._x;
  _y -= v._y;
  _z -= v._z;
  return *this;
}

vec3& vec3::operator*=(const double& s) {
  _x *= s;
  _y *= s;
  _z *= s;
  return *this;
}

vec3& vec3::operator/=(const double& s) {
  _x /= s;
  _y /= s;
  _z /= s;
  return *this;
}

// The length is computed before any component changes: (3, 0, 4) has length 5 and becomes about
// (0.6, 0, 0.8).
vec3& vec3::normalize() { return *this *= 1.0 / abs(*this); }

vec3 operator+(const vec3& a, const vec3& b) { return vec3(a) += b; }
vec3 operator-(const vec3& a, const vec3& b) { return vec3(a) -= b; }
vec3 operator*(const vec3& a, const double& s) { return vec3(a) *= s; }
vec3 operator/(const vec3& a, const double& s) { return vec3(a) /= s; }

double operator*(const vec3& a, const vec3& b) {
  return a.getX() * b.getX() + a.getY() * b.getY() + a.getZ() * b.getZ();
}

// ^ binds more loosely than + and *, so a cross product inside a larger expression needs
// parentheses.
vec3 operator^(const vec3& a, const vec3& b) {
  return vec3(a.getY() * b.getZ() - a.getZ() * b.getY(), a.getZ() * b.getX() - a.getX() * b.getZ(),
              a.getX() * b.getY() - a.getY() * b.getX());
}

double abs(const vec3& a) { return std::sqrt(a * a); }

std::ostream& operator<<(std::ostream& out, const vec3& a) {
  return out << '[' << a.getX() << ", " << a.getY() << ", " << a.getZ() << ']';
}
