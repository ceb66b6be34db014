/*
 * Turns a page's theme colour into the ground, text colour and dark flag of the window chrome, and
 * converts colours to and from hex text. chrome_colours decides by contrast ratios, which rest on
 * relative_luminance and the linearised channels. remembered_text and read_remembered carry a
 * ground between runs through to_hex and parse_hex, so it comes back rounded to 8 bits per
 * channel.
 */
#include "core/chrome_theme.hh"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace norvelta::chrome {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

double linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The page's own ground and ink of its two themes.
constexpr Rgb kDarkGround{10 / 255.0, 14 / 255.0, 20 / 255.0};  // #0a0e14
constexpr Rgb kDarkInk{232 / 255.0, 237 / 255.0, 243 / 255.0};  // #e8edf3
constexpr Rgb kLightInk{23 / 255.0, 33 / 255.0, 44 / 255.0};    // #17212c
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kBlack{0, 0, 0};

}  // namespace

std::optional<Rgb> parse_hex(std::string_view text) {
  if (!text.starts_with('#')) return std::nullopt;
  text.remove_prefix(1);
  if (text.size() != 3 && text.size() != 6) return std::nullopt;
  const std::size_t step = text.size() / 3;
  double channels[3];
  for (std::size_t i = 0; i < 3; ++i) {
    int value = 0;
    for (std::size_t k = 0; k < step; ++k) {
      const int d = hex_digit(text[i * step + k]);
      if (d < 0) return std::nullopt;
      value = value * 16 + d;
    }
    // Multiplying by 17 doubles the digit: "f" is 15, and 15 * 17 = 255, the same as "ff".
    if (step == 1) value *= 17;
    channels[i] = value / 255.0;
  }
  return Rgb{channels[0], channels[1], channels[2]};
}

std::string to_hex(const Rgb& colour) {
  // Clamping first keeps every channel at two digits, so the text with its end mark fits the 8
  // bytes.
  const auto byte = [](double c) { return static_cast<int>(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", byte(colour.r), byte(colour.g), byte(colour.b));
  return text;
}

double relative_luminance(const Rgb& colour) {
  return 0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
}

double contrast_ratio(const Rgb& a, const Rgb& b) {
  const double la = relative_luminance(a), lb = relative_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ChromeColours chrome_colours(const std::optional<Rgb>& page_theme_colour) {
  ChromeColours colours;
  colours.background = page_theme_colour.value_or(kDarkGround);
  // Dark when light text stands out better on the ground than dark text does.
  colours.dark = contrast_ratio(colours.background, kWhite) >= contrast_ratio(colours.background, kBlack);
  colours.text = colours.dark ? kDarkInk : kLightInk;
  // The ratios against white and black multiply to 1.05 / 0.05 = 21, so the larger one is at least
  // 4.58 and this fallback meets kMinContrast. Ground #777777 gives 4.48 for white and 4.69 for
  // black; kLightInk reaches only about 3.6 there, so the text becomes black.
  if (contrast_ratio(colours.background, colours.text) < kMinContrast) colours.text = colours.dark ? kWhite : kBlack;
  return colours;
}

std::string remembered_text(const Rgb& ground) { return to_hex(ground) + "\n"; }

std::optional<Rgb> read_remembered(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  return parse_hex(text);
}

}  // namespace norvelta::chrome
