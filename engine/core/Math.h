// Math: vectors, quaternions, 4x4 matrices, colours, rectangles and scalar helpers.
//
// World convention: x to the right, y up, z away from the camera (left-handed, like
// the engine the game was designed on). Angles given to public functions are in
// degrees unless a name says otherwise. Matrices are column-major, for column vectors.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Static scalar helpers that the vector, quaternion and colour types build on for clamping,
// blending and angle units.
struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  // The smallest positive normal float, not a rounding tolerance; Approximately uses 1e-6 instead.
  static constexpr float Epsilon = 1.17549435e-38f;

  // Expects lo <= hi. NaN fails both comparisons and comes back unchanged.
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
  static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
  /// Linear interpolation with t clamped to [0, 1].
  static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
  // A t outside [0, 1] extrapolates past a or b.
  static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
  /// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
  static float InverseLerp(float a, float b, float v) {
    // Works for a descending range too: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75. The equality
    // test avoids dividing by zero.
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
  }
  static float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself prevents overshoot, so repeated calls settle on it exactly. A
    // negative maxDelta moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
  }
  // Zero counts as positive, so the result is never 0.
  static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
  static bool Approximately(float a, float b) {
    // The tolerance is one millionth of the larger magnitude, but at least 1e-6 so that values
    // near zero can still match. Around 1000 it is about 0.001.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
  }
  /// Wraps t into [0, length).
  static float Repeat(float t, float length) {
    // floor makes negative input wrap upwards: Repeat(-1, 3) is -1 + 3 = 2. The clamp absorbs
    // rounding at the ends. length must be positive.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
  }
  static float PingPong(float t, float length) {
    // One full cycle is there and back, hence twice the length. With length 3, t = 4 gives 3 - |4
    // - 3| = 2, already on the way back.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
  }
  /// 2D gradient noise with values in [0, 1] (0.5 on integer lattice points).
  static float PerlinNoise(float x, float y);
};

// Two floats that start at zero. Operators return new values; only the compound assignments change
// the object.
struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 right() { return {1, 0}; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked: zero gives infinities or NaN, which is why normalized() tests the
  // length first.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Compares components exactly, with no tolerance, so results of arithmetic may differ by
  // rounding.
  constexpr bool operator==(const Vector2&) const = default;

  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Avoids the square root; compare it with a squared distance.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  Vector2 normalized() const {
    float m = magnitude();
    // Vectors of length 1e-5 or less become zero, so the result has length 1 or is exactly zero.
    return m > 1e-5f ? *this / m : zero();
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
  // Multiplies component by component and returns a vector, unlike Dot.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  // The default z lets two coordinates describe a point in the z = 0 plane.
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Being implicit, it lets a Vector2 be passed wherever a Vector3 is expected, with z set to 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the design engine

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  // The axis that LookRotation aims, so with the default up this direction gives the identity
  // rotation.
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;

  // Drops z; converting the result back to Vector3 gives z = 0.
  constexpr Vector2 xy() const { return {x, y}; }
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  Vector3 normalized() const {
    float m = magnitude();
    // LookRotation relies on the exact zero returned here to detect a missing direction or
    // parallel axes.
    return m > 1e-5f ? *this / m : zero();
  }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Order matters: Cross(up, forward) is right, and swapping the arguments negates the result.
  // Parallel vectors give zero.
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
  }
  static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // The separate zero test matters when maxDelta is negative: without it, a point already at its
    // target would divide by zero.
    if (m <= maxDelta || m == 0.0f) return target;
    // d / m is the unit direction, so the step is exactly maxDelta long, whatever the distance.
    return current + d / m * maxDelta;
  }
};

// These two overloads allow the scalar on the left, which the member operators cannot.
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

// Holds homogeneous coordinates for Matrix4x4. w defaults to 0, so a point must set w = 1 to
// receive translation, as MultiplyPoint does.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vector4&) const = default;
};

/// Unit quaternion rotation. Euler angles follow the z, then x, then y order.
struct Quaternion {
  // The default w of 1 makes a new quaternion the identity rotation.
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  /// Rotation by z degrees about z, then x about x, then y about y.
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  /// Euler angles in degrees, each in [0, 360).
  Vector3 eulerAngles() const;
  // Negating x, y and z inverts a unit quaternion only; normalise other lengths first.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  Quaternion normalized() const;
  // For unit quaternions this is the cosine of half the angle between the rotations, up to sign,
  // since q and -q are the same rotation.
  static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  /// Rotation whose forward (+z) axis points along forward, with up as near to up as fits.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());

  // a * b rotates by b first, then by a. The order matters, and rounding drift from long chains
  // can be removed with normalized().
  constexpr Quaternion operator*(const Quaternion& q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  constexpr Vector3 operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2(u x (u x v)), u = (x, y, z)
    Vector3 u{x, y, z};
    // Doubling here covers both terms of the formula. For 90 degrees about up and v = (0, 0, 1), t
    // is about (1.414, 0, 0); t * w adds (1, 0, 0) and the last cross product adds (0, 0, -1),
    // giving (1, 0, 0). Needs a unit quaternion to preserve length.
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
  }
  constexpr bool operator==(const Quaternion&) const = default;
};

/// Column-major 4x4 matrix: m[col * 4 + row].
struct Matrix4x4 {
  // A new matrix is the identity, so builders such as Translate and Scale set only the entries
  // that differ.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 identity() { return {}; }
  // row and col must each be 0 to 3; nothing checks them. at(0, 3) is m[12], the x translation.
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Scale(Vector3 s);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 TRS(Vector3 t, const Quaternion& r, Vector3 s);
  /// Perspective projection looking toward +z (left-handed view space) into GL clip space.
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  // Maps the given box to -1..1 on each axis, with zNear at -1 and zFar at 1, and no shrinking
  // with distance.
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector3 MultiplyPoint(Vector3 p) const;   // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  Vector3 MultiplyVector(Vector3 v) const;
  Vector4 operator*(Vector4 v) const;
  Matrix4x4 inverse() const;
};

struct Color {
  // The default is opaque black, unlike clear(), whose alpha is 0.
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Not pure (1, 1, 0): the channels equal 255, 235 and 4 out of 255.
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  /// From 8-bit channels, e.g. FromRGBA8(0xff, 0x80, 0, 0xff).
  static constexpr Color FromRGBA8(int r, int g, int b, int a = 255) {
    // Dividing by 255 maps 0 to 0 and 255 to exactly 1; 0x80 becomes about 0.502. Values outside
    // 0..255 are not clamped.
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
  }
  /// From "#RRGGBB" or "#RRGGBBAA"; returns false and leaves out unchanged on bad input.
  static bool FromHex(const char* text, Color& out);

  static Color Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    // Alpha is blended like the other channels, which are not weighted by it.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
  }
  // Scales alpha as well; follow with WithAlpha to keep the opacity.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Sums are not clamped, so channels can exceed 1.
  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  constexpr bool operator==(const Color&) const = default;
};

// Stored as the minimum corner plus a size, so changing x or y moves the whole rectangle. The size
// is not checked for being positive.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vector2 p) const {
    // The minimum edges are inside and the maximum edges outside: with x = 0 and width 10, 0 is
    // contained and 10 is not, so a point on a shared edge belongs to one neighbour. A zero or
    // negative size contains nothing.
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
