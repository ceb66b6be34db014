// The real web export inside the shell: the start page loads and an in-app
// link changes the route without a full page load.
#include "harness.hh"

namespace norvelta::testing {
namespace {

constexpr int kSkip = 77;

using Export = ShellFixture;

TEST_F(Export, DashboardLoadsAndInAppLinkNavigatesWithoutFullLoad) {
  EXPECT_TRUE(g_str_has_prefix(webkit_web_view_get_uri(view()), "norvelta://localhost/"));
  int load_starts = 0;
  g_signal_connect(view(), "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, int* starts) {
                     if (event == WEBKIT_LOAD_STARTED) ++*starts;
                   }),
                   &load_starts);
  // The framework hydrates after load; wait until the page shows an in-app link.
  const char* pick = R"(
    const here = location.pathname.replace(/\.html$/, '');
    const link = [...document.querySelectorAll('a[href^="/"]')].find(a => {
      const p = new URL(a.href).pathname;
      return !a.hasAttribute('download') && !a.target && p !== '/' && p !== here && !p.startsWith('/downloads/');
    });
    return link ? new URL(link.href).pathname : null;
  )";
  std::string target;
  ASSERT_TRUE(spin_until([&] { return (target = js(pick)) != "null" && target != "TIMEOUT"; }, 30000))
      << "no in-app link on " << webkit_web_view_get_uri(view());
  spin_for(1500);  // hydration and the route guard settle
  ASSERT_NE(target = js(pick), "null");
  const auto before = js("window.__shellMarker = 1; return location.pathname");
  load_starts = 0;
  js(std::string("const t = ") + target + "; [...document.querySelectorAll('a')].find(a => new URL(a.href).pathname === t).click()");
  ASSERT_TRUE(spin_until([&] { return js("return location.pathname") != before; }, 20000))
      << "stayed on " << before << " after clicking " << target;
  spin_for(500);
  EXPECT_EQ(js("return window.__shellMarker"), "1") << "the page was loaded anew";
  EXPECT_EQ(load_starts, 0);
}

}  // namespace
}  // namespace norvelta::testing

int main(int argc, char** argv) {
  if (!norvelta::assets::embedded_asset_table().find("/dashboard.html")) {
    std::printf("The export holds no dashboard.html: skipped.\n");
    return norvelta::testing::kSkip;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
