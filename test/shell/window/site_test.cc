// The real web export with a packaged installer inside the shell: the ways
// back to the website's home page and the installer download.
#include "harness.hh"

namespace norvelta::testing {
namespace {

// Differs from the 0 and 1 that RUN_ALL_TESTS returns, so a skipped run can be told from a passed
// or failed one.
constexpr int kSkip = 77;
// Holds the JSON quotes because it is compared with, or spliced into, the JSON text that js()
// returns.
constexpr const char* kHomeTitle = "\"Norvelta \u2013 Lager & Inventur mit KI\"";

class Site : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_TRUE(wait_for_login_hand_over(view()));
  }
  void open(const std::string& path) {
    webkit_web_view_load_uri(view(), ("norvelta://localhost" + path).c_str());
    ASSERT_TRUE(wait_loaded(view(), 20000));
  }
  // The home page is shown once its hero heading is there and its scripts have run.
  bool shows_home_page() {
    return spin_until(
        [&] {
          // The ?. makes a page without a heading answer false instead of throwing, and the next
          // poll looks again.
          return js("return document.readyState === 'complete' && "
                    "document.querySelector('h1')?.textContent === 'Ihr Lager. Im Griff.'") == "true";
        },
        20000);
  }
  // Finds and clicks in one script and stops at the first hit, so the element is clicked once. The
  // selector stands inside a single-quoted script string and must hold no single quote itself.
  bool click_when_there(const std::string& selector) {
    return spin_until(
        [&] { return js("const e = document.querySelector('" + selector + "'); e?.click(); return !!e") == "true"; },
        20000);
  }
};

TEST_F(Site, LogoutShowsTheHomePage) {
  open("/impressum");
  // localStorage belongs to the origin, so a page of the shell has to be open to write it. The
  // account is in place before the settings page loads and reads it.
  js(R"(
    localStorage.setItem('norvelta.konten', JSON.stringify([{id: 'abc123def456', name: 'Erika', email: 'erika@beispiel.example',
      pwHash: '', salz: '', seit: '2026-01-02T10:00:00.000Z', rolle: 'nutzer'}]));
    localStorage.setItem('norvelta.aktiv', 'abc123def456');
  )");
  open("/einstellungen");
  ASSERT_TRUE(spin_until(
      [&] {
        return js("return [...document.querySelectorAll('button')].some(b => b.textContent.trim() === 'Abmelden')") ==
               "true";
      },
      20000));
  // The confirm dialog blocks the click until it is answered.
  EXPECT_EQ(answer_dialog(view(), R"(
    [...document.querySelectorAll('button')].find(b => b.textContent.trim() === 'Abmelden').click();
    return 1;
  )",
                          GTK_RESPONSE_OK),
            "1");
  ASSERT_TRUE(shows_home_page());
  // The null stands for the removed key, so this shows that the account is signed out as well as
  // that the page changed.
  EXPECT_EQ(js("return [location.pathname, localStorage.getItem('norvelta.aktiv'), document.title]"),
            std::string(R"(["/",null,)") + kHomeTitle + "]");
}

TEST_F(Site, LeavingDemoModeShowsTheHomePage) {
  open("/demo");
  ASSERT_TRUE(click_when_there("[title=\"Demo verlassen (zur\u00fcck zur Startseite)\"]"));
  ASSERT_TRUE(shows_home_page());
  EXPECT_EQ(js("return [location.pathname, localStorage.getItem('norvelta.demo')]"), R"(["/",null])");
}

TEST_F(Site, UnknownPathShowsTheHomePage) {
  open("/gibt-es-nicht");
  ASSERT_TRUE(shows_home_page());
  // The address stays the unknown one; the home page is shown under it without a redirect.
  EXPECT_EQ(js("return [location.pathname, document.title]"), std::string(R"(["/gibt-es-nicht",)") + kHomeTitle + "]");
}

TEST_F(Site, InstallerLinkSavesThePackageAndThePageStays) {
  const auto dir = app_->downloads_dir();
  open("/");
  ASSERT_TRUE(shows_home_page());
  // A full page load gives a new window object without the marker, so finding it at the end shows
  // that the click did not navigate.
  js("window.marker = 'same page'");
  ASSERT_TRUE(click_when_there("a[download][href=\"/downloads/Norvelta-Setup.exe\"]"));
  ASSERT_TRUE(file_appears(dir + "/Norvelta-Setup.exe"));
  const auto packed = read_text(std::string(NORVELTA_FIXTURE_DOWNLOADS) + "/Norvelta-Setup.exe");
  // A missing file reads as "" on both sides; without this check two missing files would compare
  // as equal.
  ASSERT_FALSE(packed.empty());
  // The file can exist before all its bytes are written, hence the wait for equal content.
  EXPECT_TRUE(spin_until([&] { return read_text(dir + "/Norvelta-Setup.exe") == packed; }));
  EXPECT_EQ(js("return [location.pathname, window.marker]"), R"(["/","same page"])");
}

// The macOS package is not in this build: its button saves nothing (never the home page under the
// package's name) and says so.
TEST_F(Site, MissingPackageButtonSavesNothingAndSaysSo) {
  const auto dir = app_->downloads_dir();
  open("/");
  ASSERT_TRUE(shows_home_page());
  js("window.marker = 'same page'");
  ASSERT_TRUE(click_when_there("a[download][href=\"/downloads/Norvelta.dmg\"]"));
  GtkMessageDialog* dialog = nullptr;
  // The dialog marks the end of the attempt. An empty folder says something only after it, with a
  // little time for a late file.
  ASSERT_TRUE(spin_until([&] { return (dialog = find_dialog()) != nullptr; }));
  gchar* text = nullptr;
  gchar* detail = nullptr;
  // g_object_get hands out copies of both strings, which are freed below.
  g_object_get(dialog, "text", &text, "secondary-text", &detail, nullptr);
  EXPECT_STREQ(text, "Download fehlgeschlagen: Norvelta.dmg");
  EXPECT_TRUE(g_str_has_prefix(detail, "Diese Datei ist in diesem Programm nicht verf\u00fcgbar.")) << detail;
  g_free(text);
  g_free(detail);
  spin_for(300);
  EXPECT_TRUE(files_in(dir).empty());
  EXPECT_EQ(js("return [location.pathname, window.marker]"), R"(["/","same page"])");
}

}  // namespace
}  // namespace norvelta::testing

int main(int argc, char** argv) {
  // Asked before the test framework starts, so that an export without website pages is skipped
  // instead of failing every case.
  if (!norvelta::assets::embedded_asset_table().find("/impressum.html")) {
    std::printf("The export holds no website pages: skipped.\n");
    return norvelta::testing::kSkip;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
