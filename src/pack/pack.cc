#include "pack/pack.hh"

#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>

#include "core/asset_table.hh"

namespace norvelta::pack {
namespace fs = std::filesystem;

namespace {

// Big opaque packages compress at a lower level to keep the build short.
constexpr std::size_t kLargeFile = 8u << 20;

Result<std::string> compress(const std::string& data) {
  const int quality = data.size() > kLargeFile ? 5 : BROTLI_MAX_QUALITY;
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    return Error{"Brotli compression failed"};
  }
  out.resize(size);
  return out;
}

void append_cpp_string(std::ostringstream& out, std::string_view s) {
  out << '"';
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
      out << static_cast<char>(c);
    } else {
      const char oct[] = {'\\', static_cast<char>('0' + ((c >> 6) & 7)), static_cast<char>('0' + ((c >> 3) & 7)),
                          static_cast<char>('0' + (c & 7)), 0};
      out << oct;
    }
  }
  out << '"';
}

bool is_script(std::string_view key) { return key.ends_with(".js") || key.ends_with(".mjs"); }

}  // namespace

Result<std::vector<InputFile>> collect_files(const fs::path& export_dir, const fs::path& downloads_dir) {
  std::vector<InputFile> files;
  std::error_code ec;
  const auto walk = [&](const fs::path& root, const std::string& prefix) -> Result<> {
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      files.push_back({prefix + "/" + fs::relative(it->path(), root).generic_string(), it->path()});
    }
    if (ec) return Error{"cannot read " + root.string() + ": " + ec.message()};
    return ok();
  };
  if (auto r = walk(export_dir, ""); !r) return r.error();
  if (!downloads_dir.empty()) {
    if (auto r = walk(downloads_dir, "/downloads"); !r) return r.error();
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  return files;
}

PerfectHash build_perfect_hash(const std::vector<std::string>& keys) {
  const std::size_t n = std::max<std::size_t>(keys.size(), 1);
  const std::size_t bucket_count = n / 2 + 1;
  for (std::size_t slot_count = n + n / 4 + 1;; slot_count += n / 4 + 1) {
    PerfectHash hash{std::vector<std::uint32_t>(bucket_count, 0), std::vector<std::int32_t>(slot_count, -1)};
    std::vector<std::vector<std::size_t>> buckets(bucket_count);
    for (std::size_t i = 0; i < keys.size(); ++i) buckets[assets::key_hash(0, keys[i]) % bucket_count].push_back(i);
    std::vector<std::size_t> order(bucket_count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return buckets[a].size() > buckets[b].size(); });
    bool placed_all = true;
    for (auto b : order) {
      if (buckets[b].empty()) break;
      bool placed = false;
      for (std::uint32_t seed = 1; seed < 100000 && !placed; ++seed) {
        std::set<std::size_t> taken;
        placed = true;
        for (auto i : buckets[b]) {
          const auto slot = assets::key_hash(seed, keys[i]) % slot_count;
          if (hash.slots[slot] >= 0 || !taken.insert(slot).second) {
            placed = false;
            break;
          }
        }
        if (!placed) continue;
        hash.seeds[b] = seed;
        for (auto i : buckets[b])
          hash.slots[assets::key_hash(seed, keys[i]) % slot_count] = static_cast<std::int32_t>(i);
      }
      if (!placed) {
        placed_all = false;
        break;
      }
    }
    if (placed_all) return hash;
  }
}

std::string script_hash(const std::string& bytes) {
  guint8 digest[32];
  gsize length = sizeof digest;
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sum(g_checksum_new(G_CHECKSUM_SHA256), g_checksum_free);
  g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  g_checksum_get_digest(sum.get(), digest, &length);
  std::unique_ptr<gchar, decltype(&g_free)> b64(g_base64_encode(digest, length), g_free);
  return "'sha256-" + std::string(b64.get()) + "'";
}

Result<PackedTable> pack_files(const std::vector<NamedBytes>& files) {
  PackedTable table;
  std::vector<std::string> keys;
  for (const auto& file : files) {
    if (std::find(keys.begin(), keys.end(), file.key) != keys.end()) return Error{"duplicate key " + file.key};
    auto compressed = compress(file.bytes);
    if (!compressed) return compressed.error();
    table.entries.push_back({file.key, table.blob.size(), compressed.value().size(), file.bytes.size()});
    table.blob += compressed.value();
    keys.push_back(file.key);
    if (is_script(file.key)) table.script_hashes.push_back(script_hash(file.bytes));
  }
  table.hash = build_perfect_hash(keys);
  return table;
}

std::string generate_table_source(const PackedTable& table) {
  std::ostringstream out;
  out << "// Generated by norvelta-pack. Do not edit.\n"
         "#include <array>\n#include <cstdint>\n#include <string_view>\n\n"
         "#include \"core/asset_table.hh\"\n\n"
         "extern \"C\" const unsigned char norvelta_asset_blob[];\n\n"
         "namespace norvelta::assets {\nnamespace {\n\n";
  out << "constexpr std::array<AssetEntry, " << table.entries.size() << "> kEntries = {{\n";
  for (const auto& e : table.entries) {
    out << "    {";
    append_cpp_string(out, e.key);
    out << ", " << e.offset << "u, " << e.size << "u, " << e.raw_size << "u},\n";
  }
  out << "}};\n\nconstexpr std::array<std::uint32_t, " << table.hash.seeds.size() << "> kSeeds = {{";
  for (auto s : table.hash.seeds) out << s << "u, ";
  out << "}};\n\nconstexpr std::array<std::int32_t, " << table.hash.slots.size() << "> kSlots = {{";
  for (auto s : table.hash.slots) out << s << ", ";
  out << "}};\n\nconstexpr std::array<std::string_view, " << table.script_hashes.size() << "> kScriptHashes = {{\n";
  for (const auto& h : table.script_hashes) {
    out << "    ";
    append_cpp_string(out, h);
    out << ",\n";
  }
  out << "}};\n\n}  // namespace\n\n"
         "const AssetTable& embedded_asset_table() {\n"
         "  static const AssetTable table(norvelta_asset_blob, kEntries, kSeeds, kSlots, kScriptHashes);\n"
         "  return table;\n}\n\n}  // namespace norvelta::assets\n";
  return out.str();
}

std::string generate_blob_assembly(const fs::path& blob_path) {
  std::ostringstream out;
  out << "/* Generated by norvelta-pack. Do not edit. */\n"
         "    .section .rodata.norvelta_assets,\"a\"\n"
         "    .balign 16\n"
         "    .global norvelta_asset_blob\n"
         "    .type norvelta_asset_blob, @object\n"
         "norvelta_asset_blob:\n"
         "    .incbin \""
      << blob_path.generic_string()
      << "\"\n"
         "    .byte 0\n"
         "    .size norvelta_asset_blob, . - norvelta_asset_blob\n"
         "    .section .note.GNU-stack,\"\",@progbits\n";
  return out.str();
}

}  // namespace norvelta::pack
