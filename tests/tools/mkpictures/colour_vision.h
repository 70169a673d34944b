// How a palette colour looks to a reader without red or green cones, and how far apart
// two colours look: the simulation of Machado, Oliveira and Fernandes (2009) at full
// severity, on the colours as the 6-bit display shows them, and the CIEDE2000 colour
// difference in CIELAB under D65.
#pragma once

#include <array>
#include <cmath>

#include "contrast.h"

namespace bacsim::pictures {

// Measures how far apart two palette colours look to a given reader by passing each through a
// chain. Seen makes linear light of the palette bytes and, for the two reduced kinds of vision,
// mixes the channels; ToLab takes that linear result, not the bytes; DeltaE2000 compares two Lab
// values. SeenDifference runs the whole chain, and no state is kept between calls.
enum class Vision { kNormal, kDeuteranopia, kProtanopia };

using Linear3 = std::array<double, 3>;
struct Lab {
  double l, a, b;
};

inline Linear3 Seen(const Rgb& c, Vision v) {
  // Each row of both matrices sums to 1 within rounding, so a grey comes out as the same grey.
  static constexpr double kDeutan[3][3] = {{0.367322, 0.860646, -0.227968},
                                           {0.280085, 0.672501, 0.047413},
                                           {-0.011820, 0.042940, 0.968881}};
  static constexpr double kProtan[3][3] = {{0.152286, 1.052583, -0.204868},
                                           {0.114503, 0.786281, 0.099216},
                                           {-0.003882, -0.048116, 1.051998}};
  Linear3 in{Linear(c.r), Linear(c.g), Linear(c.b)};
  if (v == Vision::kNormal) return in;
  const auto& m = v == Vision::kDeuteranopia ? kDeutan : kProtan;
  Linear3 out{};
  for (int i = 0; i < 3; ++i) {
    double s = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
    // Negative weights can leave the displayable range: pure blue under kDeutan gives red -0.228,
    // held at 0.
    out[i] = std::clamp(s, 0.0, 1.0);
  }
  return out;
}

inline Lab ToLab(const Linear3& c) {
  // The rows sum to the white point divided out below, so white gets l = 100 and a = b = 0.
  const double x = 0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2];
  const double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
  const double z = 0.0193339 * c[0] + 0.1191920 * c[1] + 0.9503041 * c[2];
  auto f = [](double t) {
    constexpr double d = 6.0 / 29.0;
    // The straight piece near zero makes black come out at l = 0, since 116 * 4/29 = 16.
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
  };
  const double fx = f(x / 0.95047), fy = f(y / 1.0), fz = f(z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// CIEDE2000 with kL = kC = kH = 1 (Sharma, Wu and Dalal 2005).
inline double DeltaE2000(const Lab& p, const Lab& q) {
  constexpr double kPi = 3.14159265358979323846;
  auto rad = [](double deg) { return deg * kPi / 180.0; };
  auto deg = [](double r) { return r * 180.0 / kPi; };
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b);
  const double cm = (c1 + c2) / 2, cm7 = std::pow(cm, 7);
  // Stretches a for dull colours: g is 0.5 at zero chroma and nears 0 for vivid ones.
  const double g = 0.5 * (1 - std::sqrt(cm7 / (cm7 + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
  auto hue = [&](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    double h = deg(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  const double dl = q.l - p.l, dc = c2p - c1p;
  double dh = 0;
  if (c1p * c2p != 0) {
    dh = h2 - h1;
    // Takes the shorter way round the hue circle: from 350 to 10 is -340, which becomes 20.
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
  const double lm = (p.l + q.l) / 2, cmp = (c1p + c2p) / 2;
  double hm = h1 + h2;
  // If either colour is grey its hue is 0, so the plain sum is already the other's hue.
  if (c1p * c2p != 0) {
    if (std::abs(h1 - h2) <= 180) {
      hm = (h1 + h2) / 2;
    } else {
      // Hues 350 and 10 average to 0 here, not 180.
      hm = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
  }
  const double t = 1 - 0.17 * std::cos(rad(hm - 30)) + 0.24 * std::cos(rad(2 * hm)) +
                   0.32 * std::cos(rad(3 * hm + 6)) - 0.20 * std::cos(rad(4 * hm - 63));
  const double dtheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
  const double cmp7 = std::pow(cmp, 7);
  const double rc = 2 * std::sqrt(cmp7 / (cmp7 + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * (lm - 50) * (lm - 50) / std::sqrt(20 + (lm - 50) * (lm - 50));
  const double sc = 1 + 0.045 * cmp, sh = 1 + 0.015 * cmp * t;
  const double rt = -std::sin(rad(2 * dtheta)) * rc;
  return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dH / sh, 2) +
                   rt * (dc / sc) * (dH / sh));
}

inline double SeenDifference(int a, int b, Vision v) {
  return DeltaE2000(ToLab(Seen(kPalette[a], v)), ToLab(Seen(kPalette[b], v)));
}

}  // namespace bacsim::pictures
