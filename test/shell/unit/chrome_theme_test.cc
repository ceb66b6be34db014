/*
 * Checks the colours of the window frame, from hex text to a ground with readable text on it.
 * Colours are compared through to_hex, so a failure shows them as text and the tests lean on
 * parse_hex and to_hex agreeing.
 */
#include "core/chrome_theme.hh"

#include <gtest/gtest.h>

namespace norvelta::chrome {
namespace {

TEST(ChromeThemeTest, ReadsHexColours) {
  EXPECT_EQ(to_hex(*parse_hex("#0a0e14")), "#0a0e14");
  // The short form doubles its digits, and upper case comes back as lower case.
  EXPECT_EQ(to_hex(*parse_hex("#FFF")), "#ffffff");
  for (const char* bad : {"", "0a0e14", "#0a0e1", "#0a0e1g", "rgb(0,0,0)"}) EXPECT_FALSE(parse_hex(bad)) << bad;
}

TEST(ChromeThemeTest, ContrastFollowsWcag) {
  // WCAG adds 0.05 to both luminances: (1 + 0.05) / (0 + 0.05) = 21, the highest ratio there is.
  EXPECT_NEAR(contrast_ratio(*parse_hex("#000"), *parse_hex("#fff")), 21.0, 1e-9);
  EXPECT_NEAR(contrast_ratio(*parse_hex("#777"), *parse_hex("#fff")), 4.48, 0.01);
}

TEST(ChromeThemeTest, RemembersTheGroundForTheNextStart) {
  EXPECT_EQ(to_hex(*read_remembered(remembered_text(*parse_hex("#f4f5f7")))), "#f4f5f7");
  EXPECT_EQ(to_hex(*read_remembered("#0a0e14\r\n")), "#0a0e14");
  // an empty, cut-off or foreign file: the start stays dark
  for (const char* bad : {"", "#f4f5", "light", "\x89PNG"}) EXPECT_FALSE(read_remembered(bad)) << bad;
}

struct PageCase {
  const char* theme_colour;  // nullptr: the page gives none
  bool dark;
  const char* background;
};

class ChromeColoursTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(ChromeColoursTest, FollowsThePageWithReadableText) {
  const auto& c = GetParam();
  const auto colours = chrome_colours(c.theme_colour ? parse_hex(c.theme_colour) : std::nullopt);
  EXPECT_EQ(colours.dark, c.dark);
  EXPECT_EQ(to_hex(colours.background), c.background);
  // The text colour itself is not pinned, just its contrast with the ground, so the inks may
  // change as long as they stay readable.
  EXPECT_GE(contrast_ratio(colours.background, colours.text), kMinContrast) << to_hex(colours.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChromeColoursTest,
                         ::testing::Values(PageCase{nullptr, true, "#0a0e14"},     // dark is the default
                                           PageCase{"#0a0e14", true, "#0a0e14"},   // the dark theme
                                           PageCase{"#f4f5f7", false, "#f4f5f7"},  // the light theme
                                           // grounds where the page's ink would be too faint
                                           PageCase{"#3a4a5a", true, "#3a4a5a"},
                                           PageCase{"#8a9aaa", false, "#8a9aaa"}));

}  // namespace
}  // namespace norvelta::chrome
