// The read-only table of compressed assets that the build packs into the
// executable. Entries point into one blob; lookup is a minimal perfect hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace norvelta::assets {

struct AssetEntry {
  std::string_view key;  // "/dashboard.html"
  std::size_t offset;    // into the blob
  std::size_t size;      // compressed bytes (one Brotli stream)
  std::size_t raw_size;  // decompressed bytes
};

// Hash shared by the packer and the lookup; a seed selects one of a family.
constexpr std::uint32_t key_hash(std::uint32_t seed, std::string_view key) {
  std::uint32_t h = 0x811c9dc5u ^ (seed * 0x9e3779b9u);
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x01000193u;
  }
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  return h;
}

class AssetTable {
 public:
  AssetTable(const unsigned char* blob, std::span<const AssetEntry> entries, std::span<const std::uint32_t> seeds,
             std::span<const std::int32_t> slots, std::span<const std::string_view> script_hashes)
      : blob_(blob), entries_(entries), seeds_(seeds), slots_(slots), script_hashes_(script_hashes) {}

  const AssetEntry* find(std::string_view key) const;
  std::span<const unsigned char> compressed(const AssetEntry& entry) const {
    return {blob_ + entry.offset, entry.size};
  }
  std::span<const AssetEntry> entries() const { return entries_; }
  // "'sha256-…'" per script; kept for a content security policy, which none is configured.
  std::span<const std::string_view> script_hashes() const { return script_hashes_; }

 private:
  const unsigned char* blob_;
  std::span<const AssetEntry> entries_;
  std::span<const std::uint32_t> seeds_;  // one per bucket
  std::span<const std::int32_t> slots_;   // entry index or -1
  std::span<const std::string_view> script_hashes_;
};

// Decompresses one entry; fails when the stream is damaged.
bool decompress(const AssetTable& table, const AssetEntry& entry, std::string& out);

// The table compiled into this executable (defined by a generated source).
const AssetTable& embedded_asset_table();

}  // namespace norvelta::assets
