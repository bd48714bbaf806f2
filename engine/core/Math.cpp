/*
 * Computes gradient noise, rotations, 4x4 transforms and hex colour parsing for the math types.
 * Quaternions and matrices share one convention: eulerAngles reads the same matrix entries that
 * Rotate writes, and undoes the order in which Euler combines its axes. The functions keep no
 * state between calls and return new values, apart from FromHex, which writes its result through a
 * parameter. Several degenerate inputs, such as a near-zero quaternion or a nearly singular
 * matrix, give the identity instead of a division by zero.
 */
#include "engine/core/Math.h"

#include <cstring>

namespace engine {

// --- Perlin noise -------------------------------------------------------------------

namespace {

// Ken Perlin's reference permutation, repeated so indices never wrap.
constexpr unsigned char kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,
    103, 30,  69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,
    0,   26,  197, 62,  94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149,
    56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166,
    77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,  55,  46,
    245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187,
    208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186,
    3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212,
    207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213, 119, 248,
    152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107,
    49,  192, 214, 31,  181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,
    150, 254, 138, 236, 205, 93,  222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,
    215, 61,  156, 180};

// Masking keeps the low eight bits, so negative and large values still index the table: -1 reads
// entry 255 and 256 reads entry 0.
inline int P(int i) { return kPerm[i & 255]; }
// Gives 0 at 0, 0.5 at 0.5 and 1 at 1. Its first and second derivatives are zero at both ends, so
// neighbouring noise cells join without creases.
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three hash bits choose one of eight directions, four diagonal and four along an axis.
// The result is the dot product of that direction with the offset (x, y) from a cell corner, so it
// is 0 at the corner itself.
inline float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}

}  // namespace

float Mathf::PerlinNoise(float x, float y) {
  // floor, unlike a plain cast, rounds down for negative input too, which keeps the fraction in
  // the cell: x = -0.25 gives cell -1 and fraction 0.75.
  float fx = std::floor(x), fy = std::floor(y);
  int xi = static_cast<int>(fx), yi = static_cast<int>(fy);
  float xf = x - fx, yf = y - fy;
  float u = Fade(xf), v = Fade(yf);
  // The x cell is hashed first and y is added before the second lookup. The first letter is the x
  // side and the second the y side, so ba is one cell to the right of aa and ab is one cell up.
  int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1);
  int ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  // Each corner needs the offset measured from itself, hence the -1 for the right and upper
  // corners. The two rows are blended along x first, then with each other along y.
  float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
  float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
  float n = LerpUnclamped(x1, x2, v);  // about -1..1
  // Shifts the range so that n = 0 becomes 0.5; the clamp holds the extremes to [0, 1].
  return Clamp01(n * 0.5f + 0.5f);
}

// --- Quaternion ------------------------------------------------------------------------

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  // A quaternion stores half the angle: 90 degrees about up gives about (0, 0.7071, 0, 0.7071).
  float half = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// In a quaternion product the rightmost factor acts on a vector first. eulerAngles depends on this
// order, so the two must change together.
Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  Quaternion qx = AngleAxis(xDeg, Vector3::right());
  Quaternion qy = AngleAxis(yDeg, Vector3::up());
  Quaternion qz = AngleAxis(zDeg, Vector3::forward());
  return qy * qx * qz;  // z first, then x, then y
}

Quaternion Quaternion::normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  // Too short to carry a direction; dividing would magnify rounding noise or produce NaN.
  if (m < 1e-8f) return identity();
  return {x / m, y / m, z / m, w / m};
}

// For a unit quaternion, m12 is -sin x, m02 and m22 are sin y and cos y times cos x, and m10 and
// m11 are sin z and cos z times cos x. atan2 cancels the shared cos x. The angles can differ from
// those given to Euler while describing the same rotation, since asin limits x to -90..90 before
// wrapping.
Vector3 Quaternion::eulerAngles() const {
  // Rotation matrix entries of R = Ry * Rx * Rz.
  float m02 = 2 * (x * z + w * y);
  float m10 = 2 * (x * y + w * z);
  float m11 = 1 - 2 * (x * x + z * z);
  float m12 = 2 * (y * z - w * x);
  float m22 = 1 - 2 * (x * x + y * y);
  float m00 = 1 - 2 * (y * y + z * z);
  float m20 = 2 * (x * z - w * y);
  // Rounding can push the sine slightly past 1, where asin returns NaN.
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  ex = std::asin(sx);
  // Beyond about 89.7 degrees of x, cos x is close to zero and both atan2 calls would work on
  // near-zero pairs.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {  // gimbal lock: fold z into y
    // Only a combination of y and z is determined here: y - z at x = 90 and y + z at x = -90.
    // Euler(90, 50, 20) therefore reads back as about (90, 30, 0).
    ey = std::atan2(-m20, m00);
    ez = 0;
  }
  auto wrap = [](float rad) {
    float d = rad * Mathf::Rad2Deg;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle would become almost 360, or round to 360 itself; snapping to 0 keeps
    // the result below 360 and steady around zero.
    if (d >= 359.9999f) d = 0;
    return d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

// Expects unit quaternions, since the dot product is taken as the cosine of the angle between
// them.
Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
  t = Mathf::Clamp01(t);
  Quaternion b = bIn;
  float d = Dot(a, b);
  // q and -q are the same rotation. Flipping b when the dot product is negative makes the blend
  // take the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero and the division below loses precision.
  // A straight blend is close enough there, but it shortens the quaternion, so it is normalised.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                 a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  // The weights keep unit length and constant angular speed. With theta at 60 degrees and t = 0.5,
  // both are 0.5 / 0.866, about 0.577.
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  // normalized() returns exactly zero for a very short vector, so this comparison also catches
  // near-zero directions.
  if (f.sqrMagnitude() == 0) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r.sqrMagnitude() == 0) {  // forward parallel to up: any right axis will do
    r = Vector3::Cross(Vector3::right(), f).sqrMagnitude() > 0 ? Vector3::Cross(f, Vector3::forward())
                                                                 : Vector3::right();
    r = r.normalized();
  }
  // Recomputing u from f and r means the up passed in need not be perpendicular to forward.
  Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix; convert to a quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch solves first for a component that is well away from zero, because the others are
  // divided by it. Here trace + 1 equals 4w², so s is 4w: the identity has trace 3, s = 4 and w =
  // 1. The other branches do the same for x, y or z, chosen by the largest diagonal entry.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

// --- Matrix4x4 -------------------------------------------------------------------------

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r;
  // Storage is by column, so entries 12 to 14 are the top three rows of the last column.
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  return r;
}

// Expects a unit quaternion; another length would mix scaling into the result. The last row and
// column keep their identity values.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  Matrix4x4 r;
  float x = q.x, y = q.y, z = q.z, w = q.w;
  r.at(0, 0) = 1 - 2 * (y * y + z * z);
  r.at(0, 1) = 2 * (x * y - w * z);
  r.at(0, 2) = 2 * (x * z + w * y);
  r.at(1, 0) = 2 * (x * y + w * z);
  r.at(1, 1) = 1 - 2 * (x * x + z * z);
  r.at(1, 2) = 2 * (y * z - w * x);
  r.at(2, 0) = 2 * (x * z - w * y);
  r.at(2, 1) = 2 * (y * z + w * x);
  r.at(2, 2) = 1 - 2 * (x * x + y * y);
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& q, Vector3 s) {
  Matrix4x4 r = Rotate(q);
  // Scaling the rotation's columns gives the same matrix as Translate * Rotate * Scale without two
  // full products: a point is scaled, then rotated, then moved.
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float n, float f) {
  // View space looks toward +z; clip z maps near to -1 and far to +1 (GL convention).
  Matrix4x4 r;
  // Cotangent of half the vertical field of view: 90 degrees gives 1, and a narrower view gives a
  // larger value.
  float t = 1.0f / std::tan(fovYDeg * Mathf::Deg2Rad * 0.5f);
  // A new matrix starts as the identity, and its 1 at (3, 3) would otherwise be added to clip w.
  std::memset(r.m, 0, sizeof r.m);
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  // Needs n and f to differ. With n = 1 and f = 3 the two entries are 2 and -3: z = 1 gives -1 / 1
  // = -1, and z = 3 gives 3 / 3 = 1.
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2.0f * f * n / (f - n);
  // Copies view z into clip w, so the later divide shrinks things with distance.
  r.at(3, 2) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float l, float rgt, float b, float t, float n, float f) {
  Matrix4x4 r;
  // Scales each side of the box to length 2, and the last column then centres it: with l = 0 and
  // rgt = 800, x = 0 maps to -1 and x = 800 to 1. Opposite sides must differ. w stays 1.
  r.at(0, 0) = 2.0f / (rgt - l);
  r.at(1, 1) = 2.0f / (t - b);
  r.at(2, 2) = 2.0f / (f - n);
  r.at(0, 3) = -(rgt + l) / (rgt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

// The product applies o first and this matrix second.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
          at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
  // A zero w leaves the coordinates undivided.
  float w = r.w != 0 ? r.w : 1.0f;
  return {r.x / w, r.y / w, r.z / w};
}

// Ignores the bottom row, so it suits matrices such as those from TRS but not a perspective
// projection.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the translation, as directions have no position. Scale in the matrix still changes
// the length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::inverse() const {
  // Cofactor expansion (general 4x4).
  const float* a = m;
  float inv[16];
  // inv collects the adjugate, the transposed matrix of signed 3x3 minors; dividing it by the
  // determinant gives the inverse.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
           a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
           a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
           a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
           a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
            a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
           a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
           a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
            a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
            a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
           a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
           a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
            a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
            a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The first column of the matrix times the first row of the adjugate gives the determinant,
  // reusing minors already computed.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // The limit applies to the determinant, which shrinks with the cube of a uniform scale: a scale
  // of 0.00005 gives 1.25e-13 and returns the identity.
  if (std::fabs(det) < 1e-12f) return r;  // singular: identity
  float id = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * id;
  return r;
}

// --- Color -----------------------------------------------------------------------------

bool Color::FromHex(const char* text, Color& out) {
  if (!text || text[0] != '#') return false;
  size_t n = std::strlen(text + 1);
  if (n != 6 && n != 8) return false;
  // Alpha starts at 255, so the six-digit form is opaque.
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < n / 2; ++i) {
    unsigned byte = 0;
    for (int k = 0; k < 2; ++k) {
      char c = text[1 + i * 2 + k];
      unsigned d;
      if (c >= '0' && c <= '9') d = unsigned(c - '0');
      else if (c >= 'a' && c <= 'f') d = unsigned(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = unsigned(c - 'A' + 10);
      else return false;
      // Two hex digits make one channel: "80" gives 8 * 16 + 0 = 128.
      byte = byte * 16 + d;
    }
    v[i] = byte;
  }
  // Written only after every digit has passed, so a late bad digit leaves out untouched.
  out = FromRGBA8(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
  return true;
}

}  // namespace engine
