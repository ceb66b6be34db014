// The colours of the window chrome (menu bar, dialogs) for the theme a page shows. Pure: no GTK.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norvelta::chrome {

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0 … 1
};

// "#0a0e14" or "#fff"; none for anything else.
std::optional<Rgb> parse_hex(std::string_view text);
std::string to_hex(const Rgb& colour);

// WCAG 2 relative luminance and contrast ratio (1 … 21).
double relative_luminance(const Rgb& colour);
double contrast_ratio(const Rgb& a, const Rgb& b);

struct ChromeColours {
  bool dark = true;  // GTK's dark variant for menus and dialogs
  Rgb background;    // the menu bar's ground: the page's own
  Rgb text;          // the menu bar's text, at least kMinContrast against the ground
};

inline constexpr double kMinContrast = 4.5;

// The page's theme colour, when it gives one, decides: dark chrome on a dark page, light chrome on
// a light one. Without one the chrome stays dark, the page's default.
ChromeColours chrome_colours(const std::optional<Rgb>& page_theme_colour);

// The shell remembers the ground of the theme last shown in a small file, so that the next start
// paints its window in that theme before the page runs. The file holds the colour in hex.
std::string remembered_text(const Rgb& ground);
// None for an empty or foreign text: the start stays dark, the page's default.
std::optional<Rgb> read_remembered(std::string_view text);

}  // namespace norvelta::chrome
