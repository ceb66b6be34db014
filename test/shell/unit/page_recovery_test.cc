/*
 * Checks what follows when the page's process ends unexpectedly. ProcessEnds chooses between a
 * reload and giving up from the times of the ends, and the text functions supply the notices and
 * the fallback page with its reload link. The German wording is compared literally, so a change of
 * text has to be made here too.
 */
#include "core/page_recovery.hh"

#include <gtest/gtest.h>

#include <vector>

namespace norvelta::recovery {
namespace {

// Times are passed to on_end in microseconds; the cases are written in seconds.
constexpr std::int64_t kSecond = 1'000'000;

struct Ends {
  const char* why;
  std::vector<std::int64_t> at;  // seconds since start
  std::vector<Answer> answers;
};

class ProcessEndsCase : public ::testing::TestWithParam<Ends> {};

TEST_P(ProcessEndsCase, ReloadsUntilTheEndsComeInALoop) {
  const auto& c = GetParam();
  // One object sees the whole series, because the answer depends on the ends before it.
  ProcessEnds ends;
  std::vector<Answer> got;
  for (const auto t : c.at) got.push_back(ends.on_end(t * kSecond));
  EXPECT_EQ(got, c.answers) << c.why;
}

constexpr auto R = Answer::reload;
constexpr auto G = Answer::give_up;

// Two ends less than 30 seconds apart count as a loop: 129 - 100 = 29 gives up, 130 - 100 = 30
// reloads. Giving up is not final, since 200 comes 99 seconds after the last end and reloads
// again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessEndsCase,
    ::testing::Values(Ends{"a single end reloads", {100}, {R}},
                      Ends{"a second end right after gives up", {100, 101}, {R, G}},
                      Ends{"just inside the window still counts", {100, 129}, {R, G}},
                      Ends{"the window's length apart is no loop", {100, 130}, {R, R}},
                      Ends{"rare ends reload every time", {0, 60, 120, 600}, {R, R, R, R}},
                      // The user's own reload from the fallback page ends again at once: the
                      // fallback again, not an automatic load.
                      Ends{"an end after giving up, still in a loop, gives up again", {100, 101, 110}, {R, G, G}},
                      Ends{"a quiet time after giving up reloads again", {100, 101, 200}, {R, G, R}}));

TEST(PageRecovery, NoticesSayWhatHappenedAndNameClosedWindows) {
  struct Case {
    std::vector<std::string> closed;
    std::string reloaded, only_closed_tail;
  };
  const std::string lead =
      "Die Seite wurde neu geladen, weil ihr Prozess unerwartet beendet wurde. Ihre gespeicherten Daten sind erhalten.";
  // One window takes the singular, several the plural with "und" before the last name. Without
  // closed windows the notice is the lead alone, with no line break after it.
  const Case cases[] = {
      {{}, lead, ""},
      {{"Rechnung R-1"},
       lead + "\nDas Fenster \u201ERechnung R-1\u201C wurde geschlossen; öffnen Sie es bei Bedarf erneut.",
       "Das Fenster \u201ERechnung R-1\u201C wurde geschlossen; öffnen Sie es bei Bedarf erneut."},
      {{"A", "B", "C"},
       lead + "\nDie Fenster \u201EA\u201C, \u201EB\u201C und \u201EC\u201C wurden geschlossen; öffnen Sie sie bei "
              "Bedarf erneut.",
       "Die Fenster \u201EA\u201C, \u201EB\u201C und \u201EC\u201C wurden geschlossen; öffnen Sie sie bei Bedarf "
       "erneut."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reloaded_notice(c.closed), c.reloaded);
    // With no window closed there is nothing to name, so the second notice is checked just for the
    // other cases.
    if (!c.closed.empty()) {
      EXPECT_EQ(closed_windows_notice(c.closed),
                "Der Prozess der Seite wurde unerwartet beendet. " + c.only_closed_tail);
    }
  }
}

TEST(PageRecovery, FallbackPageIsGermanAndItsButtonLoadsTheEscapedAddress) {
  struct Case {
    const char* address;
    const char* href;
  };
  // Escaping must happen once per character: if the ampersand were replaced after the quotes,
  // "&quot;" would turn into "&amp;quot;" and the link would lead elsewhere.
  const Case cases[] = {
      {"norvelta://localhost/artikel?id=7&tab=2", "href=\"norvelta://localhost/artikel?id=7&amp;tab=2\""},
      // An address cannot close the attribute or open markup of its own.
      {"norvelta://localhost/x\"><script>alert(1)</script>",
       "href=\"norvelta://localhost/x&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;\""},
      {"norvelta://localhost/a'b", "href=\"norvelta://localhost/a&#39;b\""},
  };
  for (const auto& c : cases) {
    const auto page = fallback_page(c.address);
    EXPECT_NE(page.find(c.href), std::string::npos) << c.address;
    // This searches the whole page, so the page may have no script of its own either; the reload
    // button is a plain link.
    EXPECT_EQ(page.find("<script"), std::string::npos) << c.address;
    EXPECT_NE(page.find("<html lang=\"de\">"), std::string::npos);
    EXPECT_NE(page.find(">Seite neu laden</a>"), std::string::npos);
    EXPECT_NE(page.find("Ihre gespeicherten Daten sind erhalten."), std::string::npos);
  }
}

}  // namespace
}  // namespace norvelta::recovery
