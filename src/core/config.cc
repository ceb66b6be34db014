/*
 * Draws the window icon at compile time and assembles the program's settings from constants.
 * draw_icon takes sample points in each pixel, asks in_rounded_square and then on_cube about them,
 * and turns the two counts into colour and alpha. Both tests work in icon pixels with y pointing
 * down. build_app_context hands out the finished icon and the caller's asset table by address.
 */
#include "core/config.hh"

namespace norvelta {
namespace {

// The product icon drawn at build time: a navy rounded square with an amber
// cube outline (hexagon plus three inner edges), 4x4 supersampled.
struct Point {
  double x, y;
};

constexpr double segment_distance_sq(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  // t is the place along a–b nearest to p; clamping it to 0 … 1 gives the stroke round ends. a and
  // b must differ, or this divides by zero.
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  const double qx = a.x + t * dx - p.x, qy = a.y + t * dy - p.y;
  return qx * qx + qy * qy;
}

// Moves p to the nearest point of the inner square 6 … 26 and measures the distance to it. The
// first corner sample (0.125, 0.125) is 5.875 away on both axes, 69.0 squared against 36, so it
// lies outside.
constexpr bool in_rounded_square(Point p) {
  constexpr double r = 6.0, lo = r, hi = kIconSize - r;
  const double cx = p.x < lo ? lo : (p.x > hi ? hi : p.x);
  const double cy = p.y < lo ? lo : (p.y > hi ? hi : p.y);
  return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
}

constexpr bool on_cube(Point p) {
  constexpr Point c{16, 16};
  // Clockwise from the top. The inner edges below run to corners 1, 3 and 5, so starting the list
  // at another corner can turn the cube.
  constexpr Point v[6] = {{16, 5.5}, {25.1, 10.75}, {25.1, 21.25}, {16, 26.5}, {6.9, 21.25}, {6.9, 10.75}};
  constexpr double half_width_sq = 1.4 * 1.4;
  for (int i = 0; i < 6; ++i) {
    if (segment_distance_sq(p, v[i], v[(i + 1) % 6]) <= half_width_sq) return true;
  }
  return segment_distance_sq(p, c, v[1]) <= half_width_sq || segment_distance_sq(p, c, v[3]) <= half_width_sq ||
         segment_distance_sq(p, c, v[5]) <= half_width_sq;
}

constexpr WindowIcon draw_icon() {
  WindowIcon px{};
  constexpr int ss = 4;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      int square = 0, line = 0;
      for (int sy = 0; sy < ss; ++sy) {
        for (int sx = 0; sx < ss; ++sx) {
          const Point p{x + (sx + 0.5) / ss, y + (sy + 0.5) / ss};
          if (!in_rounded_square(p)) continue;
          ++square;
          if (on_cube(p)) ++line;
        }
      }
      const int bg = square - line;  // navy #0f141c, amber #ffb224
      auto* out = &px[static_cast<std::size_t>((y * kIconSize + x) * 4)];
      // Leaves the pixel at zero, fully transparent, and keeps the divisions below from dividing
      // by zero.
      if (square == 0) continue;
      // The colour is the mean of the covered samples only, and alpha alone carries the coverage,
      // so edges do not darken. With 8 of 16 samples covered and 4 of them on the line, red is (15
      // * 4 + 255 * 4) / 8 = 135 and alpha 255 * 8 / 16 = 127.
      out[0] = static_cast<std::uint8_t>((0x0f * bg + 0xff * line) / square);
      out[1] = static_cast<std::uint8_t>((0x14 * bg + 0xb2 * line) / square);
      out[2] = static_cast<std::uint8_t>((0x1c * bg + 0x24 * line) / square);
      out[3] = static_cast<std::uint8_t>(255 * square / (ss * ss));
    }
  }
  return px;
}

constexpr WindowIcon kIcon = draw_icon();

}  // namespace

const WindowIcon& window_icon() { return kIcon; }

// The context keeps only the address of table, so table must outlive it.
AppContext build_app_context(const assets::AssetTable& table) {
  ShellWindowConfig main{
      .label = "main",
      .create = true,
      .url = "dashboard.html",
      .title = "Norvelta \u2013 Lager & Inventur",
      .width = 1280,
      .height = 820,
      .min_width = 900,
      .min_height = 600,
      .center = true,
      .resizable = true,
      .maximizable = true,
      .minimizable = true,
      .closable = true,
      .decorations = true,
      .visible = true,
      .focus = true,
      .fullscreen = false,
      .maximized = false,
      .transparent = false,
      .always_on_top = false,
      .incognito = false,
      .zoom_hotkeys_enabled = false,
      .drag_drop_enabled = true,
  };
  return AppContext{
      .config =
          ShellConfig{.product_name = "Norvelta", .version = "0.2.0", .identifier = kAppIdentifier, .windows = {main}},
      .package = PackageMetadata{.name = "Norvelta",
                                 .major = 0,
                                 .minor = 2,
                                 .patch = 0,
                                 .description = "Quandor \u2013 Lagerverwaltung & Inventur",
                                 .package_name = "quandor"},
      .icon = &kIcon,
      .assets = &table,
      .permissions = {},
  };
}

}  // namespace norvelta
