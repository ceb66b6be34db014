// The real web export inside the shell: the start page loads and an in-app
// link changes the route without a full page load.
#include <sstream>

#include "harness.hh"

namespace norvelta::testing {
namespace {

constexpr int kSkip = 77;

using Export = ShellFixture;

TEST_F(Export, DashboardLoadsAndInAppLinkNavigatesWithoutFullLoad) {
  EXPECT_TRUE(g_str_has_prefix(webkit_web_view_get_uri(view()), "norvelta://localhost/"));
  int load_starts = 0;
  g_signal_connect(view(), "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, int* starts) {
                     if (event == WEBKIT_LOAD_STARTED) ++*starts;
                   }),
                   &load_starts);
  ASSERT_TRUE(spin_until([&] { return js("return document.readyState") == "\"complete\""; }, 20000));
  spin_for(1500);  // hydration and the route guard settle
  EXPECT_EQ(js(R"(
    return [document.querySelectorAll('script[src]').length > 0, document.body.innerText.trim().length > 0];
  )"),
            "[true,true]")
      << "the page did not render";

  // Links whose route the export holds; others fall back to a full load by design.
  const auto candidates = js(R"(
    const here = location.pathname.replace(/\.html$/, '');
    return [...document.querySelectorAll('a[href^="/"]')]
      .filter(a => !a.hasAttribute('download') && !a.target)
      .map(a => new URL(a.href).pathname.replace(/\/$/, '') || '/index')
      .filter(p => p !== here).join('|');
  )");
  std::string target;
  std::istringstream lines(candidates.substr(1, candidates.size() - 2));
  for (std::string path; std::getline(lines, path, '|') && target.empty();) {
    if (assets::embedded_asset_table().find(path + ".txt")) target = path;
  }
  if (target.empty()) GTEST_SKIP() << "the page shows no in-app link to another exported route yet";
  const auto before = js("window.__shellMarker = 1; return location.pathname");
  load_starts = 0;
  js("const t = '" + target +
     "'; [...document.querySelectorAll('a[href^=\"/\"]')]"
     ".find(a => (new URL(a.href).pathname.replace(/\\/$/, '') || '/index') === t).click()");
  ASSERT_TRUE(spin_until([&] { return js("return location.pathname") != before; }, 20000))
      << "stayed on " << before << " after clicking " << target;
  spin_for(500);
  std::printf("in-app link %s: %s -> %s\n", target.c_str(), before.c_str(), js("return location.pathname").c_str());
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
  const int failed = RUN_ALL_TESTS();
  return failed == 0 && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? norvelta::testing::kSkip
                                                                                     : failed;
}
