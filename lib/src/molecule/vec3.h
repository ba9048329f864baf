// Three-vector of doubles: atom and bead positions (bohr), normals, in-plane
// vectors and translations. A plain value type; a default vector is (0, 0, 0).
//
// Nothing here reports an error: dividing by zero, or normalising the zero
// vector, gives infinities or NaN as the arithmetic does. Indexing with
// operator[] beyond 2 is a programming error caught by an assertion.
#pragma once

#include <cstddef>
#include <ostream>

class vec3 {
 public:
  vec3() = default;
  vec3(const vec3&) = default;
  vec3(double x, double y, double z) : _x(x), _y(y), _z(z) {}
  explicit vec3(const double* v) : _x(v[0]), _y(v[1]), _z(v[2]) {}
  vec3& operator=(const vec3&) = default;

  const double& getX() const { return _x; }
  const double& getY() const { return _y; }
  const double& getZ() const { return _z; }
  double& x() { return _x; }
  double& y() { return _y; }
  double& z() { return _z; }
  void setX(const double& v) { _x = v; }
  void setY(const double& v) { _y = v; }
  void setZ(const double& v) { _z = v; }

  double operator[](std::size_t i) const;
  double& operator[](std::size_t i);

  vec3& operator+=(const vec3& v);
  vec3& operator-=(const vec3& v);
  vec3& operator*=(const double& s);
  vec3& operator/=(const double& s);
  // Scales to unit length (1 / abs of itself).
  vec3& normalize();

 private:
  double _x = 0.0;
  double _y = 0.0;
  double _z = 0.0;
};

vec3 operator+(const vec3& a, const vec3& b);
vec3 operator-(const vec3& a, const vec3& b);
vec3 operator*(const vec3& a, const double& s);
vec3 operator/(const vec3& a, const double& s);
// Dot product.
double operator*(const vec3& a, const vec3& b);
// Cross product a x b.
vec3 operator^(const vec3& a, const vec3& b);
// Euclidean length.
double abs(const vec3& a);
// "[x, y, z]" with the stream's formatting of doubles.
std::ostream& operator<<(std::ostream& out, const vec3& a);
