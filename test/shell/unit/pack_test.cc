/*
 * Takes files through packing and back: collecting them, compressing them, finding them by a
 * perfect hash, hashing the scripts and writing the table out as source. Most pack tests go
 * through TestTable, while the hash test puts an AssetTable together by hand to look at the lookup
 * alone. The config tests at the end cover the fixed application context, which points at such a
 * table, and the window icon.
 */
#include "pack/pack.hh"

#include <random>

#include "core/config.hh"
#include "test_table.hh"

namespace norvelta {
namespace {

using testing::TestTable;

TEST(PackTest, RoundTripsEveryFile) {
  // The fixed seed gives the same bytes in each run. Random bytes hardly compress, so this file
  // covers the case where packing gains nothing.
  std::mt19937 rng(7);
  std::string noise(300000, '\0');
  for (auto& c : noise) c = static_cast<char>(rng());
  const std::vector<pack::NamedBytes> files = {
      {"/index.html", "<!DOCTYPE html>" + std::string(5000, 'x')},
      {"/empty.txt", ""},
      {"/noise.bin", noise},
      {"/_next/static/chunks/a.js", "console.log(1)"},
  };
  const TestTable t(files);
  ASSERT_EQ(t.table().entries().size(), files.size());
  for (const auto& f : files) {
    const auto* entry = t.table().find(f.key);
    ASSERT_NE(entry, nullptr) << f.key;
    std::string out;
    ASSERT_TRUE(assets::decompress(t.table(), *entry, out)) << f.key;
    EXPECT_EQ(out, f.bytes) << f.key;
  }
  // The file has 15 + 5000 = 5015 bytes, nearly all the same letter; size is that of the packed
  // form.
  EXPECT_LT(t.table().find("/index.html")->size, 200u);  // compressed, not stored
}

TEST(PackTest, PerfectHashFindsEveryKeyAndNothingElse) {
  std::vector<std::string> keys;
  for (int i = 0; i < 500; ++i) keys.push_back("/_next/static/chunks/" + std::to_string(i * 7919) + ".js");
  const auto hash = pack::build_perfect_hash(keys);
  std::vector<assets::AssetEntry> entries;
  // Offsets and sizes stay 0 and the blob is a single dummy byte, since this test looks up keys
  // and decompresses nothing.
  for (const auto& k : keys) entries.push_back({k, 0, 0, 0});
  const unsigned char blob[1] = {0};
  const assets::AssetTable table(blob, entries, hash.seeds, hash.slots, {});
  for (const auto& k : keys) {
    const auto* e = table.find(k);
    ASSERT_NE(e, nullptr) << k;
    EXPECT_EQ(e->key, k);
  }
  // The numbers in the keys are multiples of 7919, so 1 is not among them. A perfect hash sends an
  // unknown key to some slot too, so find has to compare the key itself before it reports a hit.
  EXPECT_EQ(table.find("/_next/static/chunks/1.js"), nullptr);
  EXPECT_EQ(table.find(""), nullptr);
}

TEST(PackTest, HashesScriptsOnly) {
  const TestTable t({{"/a.js", ""}, {"/b.css", "x"}, {"/c.mjs", "abc"}});
  const auto hashes = t.table().script_hashes();
  // The stylesheet gets no hash, .mjs counts as a script, and the empty script is hashed like the
  // others. The quoted form is the one a content security policy expects.
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_EQ(hashes[0], "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  EXPECT_EQ(hashes[1], "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

// Lookup goes by key, so two files under one key could not both be reached; packing fails instead
// of choosing one.
TEST(PackTest, RefusesDuplicateKeys) { EXPECT_FALSE(pack::pack_files({{"/a", "1"}, {"/a", "2"}}).ok()); }

TEST(PackTest, CollectsExportAndDownloads) {
  const std::filesystem::path fixtures = NORVELTA_FIXTURES_DIR;
  auto files = pack::collect_files(fixtures / "app", fixtures / "downloads");
  ASSERT_TRUE(files.ok());
  std::vector<std::string> keys;
  for (const auto& f : files.value()) keys.push_back(f.key);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "/dashboard.html"), keys.end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), "/dashboard/__next.dashboard.txt"), keys.end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), "/downloads/Norvelta-Setup.exe"), keys.end());
  EXPECT_FALSE(pack::collect_files(fixtures / "does-not-exist", "").ok());
}

TEST(PackTest, GeneratedSourceEscapesKeys) {
  pack::PackedTable t;
  t.entries.push_back({"/a\"b\\c?.html", 0, 1, 1});
  t.hash = pack::build_perfect_hash({"/a\"b\\c?.html"});
  const auto src = pack::generate_table_source(t);
  // An octal escape ends after three digits. A hex escape would run on into the "b" and "c" that
  // follow here and change the key.
  EXPECT_NE(src.find("\"/a\\042b\\134c\\077.html\""), std::string::npos);
  EXPECT_NE(pack::generate_blob_assembly("/x/assets.bin").find(".incbin \"/x/assets.bin\""), std::string::npos);
}

TEST(ConfigTest, BuildsTheFixedConfiguration) {
  const TestTable t(std::vector<pack::NamedBytes>{{"/index.html", "x"}});
  const auto ctx = build_app_context(t.table());
  EXPECT_EQ(ctx.config.product_name, "Norvelta");
  EXPECT_EQ(ctx.config.version, "0.2.0");
  EXPECT_EQ(ctx.config.identifier, "de.torvanek.quandor");
  const auto& w = ctx.config.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.url, "dashboard.html");
  EXPECT_EQ(w.title, "Norvelta \u2013 Lager & Inventur");
  EXPECT_EQ(std::tuple(w.width, w.height, w.min_width, w.min_height), std::tuple(1280, 820, 900, 600));
  EXPECT_TRUE(w.center && w.resizable && w.visible && w.focus && w.drag_drop_enabled);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.incognito || w.zoom_hotkeys_enabled);
  EXPECT_EQ(ctx.package.name, "Norvelta");
  EXPECT_EQ(std::tuple(ctx.package.major, ctx.package.minor, ctx.package.patch), std::tuple(0, 2, 0));
  // The context keeps the address of the table, so the table must outlive it.
  EXPECT_EQ(ctx.assets, &t.table());
  EXPECT_EQ(NativeCommandPermissions::capabilities, 0u);
  EXPECT_FALSE(ctx.config.content_security_policy || ctx.config.global_shell_object);
}

TEST(ConfigTest, IconIsNavySquareWithAmberCube) {
  const auto& icon = window_icon();
  // 32 x 32 pixels of 4 bytes each, with alpha as the last byte. Pixel (3, 16) starts at (16 * 32
  // + 3) * 4 = 2060.
  ASSERT_EQ(icon.size(), 4096u);
  const auto px = [&](int x, int y) { return &icon[static_cast<std::size_t>((y * 32 + x) * 4)]; };
  EXPECT_EQ(px(0, 0)[3], 0);  // rounded corner is transparent
  const auto* navy = px(3, 16);
  EXPECT_EQ(std::tuple(navy[0], navy[1], navy[2], navy[3]), std::tuple(0x0f, 0x14, 0x1c, 255));
  const auto* amber = px(16, 5);  // top vertex of the hexagon
  // The navy ground has a red value of 0x0f, so a high red shows that the cube was drawn here.
  EXPECT_GT(amber[0], 0xc0);
  EXPECT_GT(amber[1], 0x80);
  const auto* centre = px(16, 16);  // the three inner edges meet here
  EXPECT_GT(centre[0], 0xc0);
}

}  // namespace
}  // namespace norvelta
