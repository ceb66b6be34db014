/*
 * Follows an asset request from its URL to the answer. resolve_asset_path turns a URL into a
 * normalised path plus an outcome and a table entry, and answer_asset_request turns that result
 * into a status, a content type and a body. asset_mime_type is also tested by itself, as it works
 * from a path and the first bytes of a body and needs no table. The rules sit in the case lists,
 * while the TEST_P bodies just compare.
 */
#include "core/asset_resolve.hh"

#include "test_table.hh"

namespace norvelta::assets {
namespace {

using testing::TestTable;

// The static table is built on the first call and lives until the program ends, so an entry
// pointer taken from it stays usable for a whole test. A key added here can turn a case that
// expects the home page or a 404 into a hit.
const TestTable& table() {
  static const TestTable t({
      {"/index.html", "<!DOCTYPE html><title>home</title>"},
      {"/dashboard.html", "<!DOCTYPE html><title>dash</title>"},
      {"/dashboard.txt", "0:{}"},
      {"/dashboard/__next.dashboard.txt", "0:{}"},
      {"/registrieren.html", "<!DOCTYPE html>"},
      {"/artikel.html", "<!DOCTYPE html>"},
      {"/docs/index.html", "<!DOCTYPE html>"},
      {"/über.html", "<!DOCTYPE html>"},
      {"/icon.svg", "<?xml version=\"1.0\"?><svg/>"},
      {"/manifest.webmanifest", "{\"name\":\"Norvelta\"}"},
      {"/sitemap.xml", "<?xml version=\"1.0\"?><urlset/>"},
      {"/Icon.png", "\x89PNG\r\n\x1A\nrest"},
      {"/downloads/Norvelta-Setup.exe", "MZ\x90"},
  });
  return t;
}

// The path is compared for hits and misses alike, so a 404 case pins the normalisation as well.
struct ResolveCase {
  const char* url;
  const char* path;  // normalised path
  const char* key;   // nullptr: 404
};

class ResolveTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveTest, FindsEntry) {
  const auto& c = GetParam();
  const auto r = resolve_asset_path(table().table(), c.url);
  EXPECT_EQ(r.path, c.path);
  if (c.key) {
    // ASSERT ends the case here on a wrong outcome, because the next line dereferences entry,
    // which is null on a miss.
    ASSERT_EQ(r.outcome, Outcome::found);
    EXPECT_EQ(r.entry->key, c.key);
  } else {
    EXPECT_EQ(r.outcome, Outcome::not_found);
    EXPECT_EQ(r.entry, nullptr);
  }
}

// Query and fragment are cut, percent escapes decoded and a trailing slash dropped: "/artikel/"
// becomes "artikel" and matches /artikel.html. A name can match as it stands, with .html added, or
// as a folder with its index.html, as "docs" does. What matches nothing gets the home page, except
// below api/ and downloads/, where it is not found. The slash goes first, so "/api/" counts as
// "api" and gets the home page, while "/api/sync" is a 404.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveTest,
    ::testing::Values(ResolveCase{"norvelta://localhost", "index.html", "/index.html"},
                      ResolveCase{"norvelta://localhost/", "index.html", "/index.html"},
                      ResolveCase{"norvelta://localhost/dashboard.html", "dashboard.html", "/dashboard.html"},
                      ResolveCase{"norvelta://localhost/registrieren?modus=anmelden", "registrieren",
                                  "/registrieren.html"},
                      ResolveCase{"norvelta://localhost/artikel/", "artikel", "/artikel.html"},
                      ResolveCase{"norvelta://localhost/artikel#oben", "artikel", "/artikel.html"},
                      ResolveCase{"norvelta://localhost/%61rtikel", "artikel", "/artikel.html"},
                      ResolveCase{"norvelta://localhost/%C3%BCber", "über", "/über.html"},
                      ResolveCase{"norvelta://localhost/docs", "docs", "/docs/index.html"},
                      ResolveCase{"norvelta://localhost/dashboard.txt?_rsc=abc", "dashboard.txt", "/dashboard.txt"},
                      ResolveCase{"norvelta://localhost/dashboard/__next.dashboard.txt?_rsc=1",
                                  "dashboard/__next.dashboard.txt", "/dashboard/__next.dashboard.txt"},
                      // keys compare with case
                      ResolveCase{"norvelta://localhost/icon.png", "icon.png", "/index.html"},
                      ResolveCase{"norvelta://localhost/gibt-es-nicht", "gibt-es-nicht", "/index.html"},
                      ResolveCase{"norvelta://localhost/api", "api", "/index.html"},
                      ResolveCase{"norvelta://localhost/api/sync", "api/sync", nullptr},
                      ResolveCase{"norvelta://localhost/api/ai?x=1", "api/ai", nullptr},
                      ResolveCase{"norvelta://localhost/api/", "api", "/index.html"},
                      ResolveCase{"norvelta://localhost/api/a/b/", "api/a/b", nullptr},
                      // an installer package that the build did not embed is missing, never the home page
                      ResolveCase{"norvelta://localhost/downloads/Norvelta-Setup.exe", "downloads/Norvelta-Setup.exe",
                                  "/downloads/Norvelta-Setup.exe"},
                      ResolveCase{"norvelta://localhost/downloads/Norvelta.dmg", "downloads/Norvelta.dmg", nullptr},
                      ResolveCase{"norvelta://localhost/downloads/a/b.exe?x=1", "downloads/a/b.exe", nullptr},
                      ResolveCase{"norvelta://localhost/downloads", "downloads", "/index.html"},
                      // another host of the scheme: as if the path were empty
                      ResolveCase{"norvelta://example/dashboard.html", "index.html", "/index.html"},
                      // invalid UTF-8 becomes U+FFFD and names nothing
                      ResolveCase{"norvelta://localhost/%FF", "\xEF\xBF\xBD", "/index.html"}));

// The home page is the fallback for unknown names, so a table without /index.html has nothing left
// to give. That is an outcome of its own and answers 500, not 404. The parameterised cases run
// under the name Cases/ResolveTest, so this plain TEST does not clash with their fixture.
TEST(ResolveTest, MissingHomeIsServerError) {
  const TestTable empty(std::vector<pack::NamedBytes>{{"/a.js", "x"}});
  const auto r = resolve_asset_path(empty.table(), "norvelta://localhost/nothing");
  EXPECT_EQ(r.outcome, Outcome::missing_home);
  EXPECT_EQ(answer_asset_request(empty.table(), r).status, 500);
}

struct MimeCase {
  const char* path;
  // A std::string carries its own length, so a body may hold binary bytes.
  std::string body;
  const char* mime;
};

class MimeTest : public ::testing::TestWithParam<MimeCase> {};

TEST_P(MimeTest, TypesBody) { EXPECT_EQ(asset_mime_type(GetParam().path, GetParam().body), GetParam().mime); }

// The body is looked at before the name: "<p class=a>" in x.txt is HTML. In "<pre>hi" an "r"
// follows "<p", so no tag matches and .txt decides. Leading blanks are skipped and tags match in
// either case, as "\n\t <!doctype html>" shows. Text with neither a known signature nor a known
// extension ends as text/html, which is why the manifest and README get that type.
INSTANTIATE_TEST_SUITE_P(
    Cases, MimeTest,
    ::testing::Values(
        MimeCase{"index.html", "<!DOCTYPE html><html>", "text/html"},
        MimeCase{"artikel", "\n\t <!doctype html>", "text/html"},
        MimeCase{"x.txt", "<pre>hi", "text/plain"},  // "<P" needs ">" or a blank after it
        MimeCase{"x.txt", "<p class=a>", "text/html"}, MimeCase{"dashboard.txt", "0:{\"a\":1}", "text/plain"},
        MimeCase{"icon.svg", "<?xml version=\"1.0\"?><svg/>", "image/svg+xml"},  // .svg skips sniffing
        MimeCase{"sitemap.xml", "<?xml version=\"1.0\"?>", "text/xml"},
        MimeCase{"manifest.webmanifest", "{\"name\":1}", "text/html"},
        MimeCase{"icon-192.png", std::string("\x89PNG\r\n\x1A\n", 8), "image/png"},
        MimeCase{"downloads/Norvelta-Setup.exe", "MZ\x90", "application/vnd.microsoft.portable-executable"},
        // the program group comes before the text forms
        MimeCase{"app.js", "MZ<html>", "application/vnd.microsoft.portable-executable"},
        MimeCase{"app.js", "(()=>{})()", "text/javascript"}, MimeCase{"app.mjs", "export {}", "text/javascript"},
        MimeCase{"style.css", "body{}", "text/css"}, MimeCase{"data.json", "{}", "application/json"},
        MimeCase{"list.csv", "a;b", "text/csv"}, MimeCase{"script.sh", "#!/bin/sh", "text/x-shellscript"},
        MimeCase{"doc.pdf", "%PDF-1.4", "application/pdf"}, MimeCase{"README", "plain words", "text/html"},
        MimeCase{"blob.bin", "\x01\x02", "application/octet-stream"}));

TEST(AnswerTest, DecompressesAnewAndTypes) {
  const auto& t = table().table();
  const auto r = resolve_asset_path(t, "norvelta://localhost/dashboard.txt?_rsc=1");
  const auto first = answer_asset_request(t, r);
  const auto second = answer_asset_request(t, r);
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.content_type, "text/plain");
  EXPECT_EQ(first.body, "0:{}");
  EXPECT_EQ(first.body, second.body);
  // Both answers are still alive here, so equal addresses would mean that they share one buffer.
  EXPECT_NE(first.body.data(), second.body.data());

  // A miss below api/ must reach the caller as an empty 404; the home page in its place would look
  // like a successful reply.
  const auto api = answer_asset_request(t, resolve_asset_path(t, "norvelta://localhost/api/sync"));
  EXPECT_EQ(api.status, 404);
  EXPECT_TRUE(api.body.empty());
}

}  // namespace
}  // namespace norvelta::assets
