/*
 * Finds an asset by its key with a two-level hash and unpacks its Brotli stream into a string.
 */
#include "core/asset_table.hh"

#include <brotli/decode.h>

namespace norvelta::assets {

const AssetEntry* AssetTable::find(std::string_view key) const {
  if (seeds_.empty() || slots_.empty()) return nullptr;
  const auto bucket = key_hash(0, key) % seeds_.size();
  const auto slot = key_hash(seeds_[bucket], key) % slots_.size();
  const auto index = slots_[slot];
  if (index < 0) return nullptr;
  const AssetEntry& entry = entries_[static_cast<std::size_t>(index)];
  // An unknown key can land on a used slot, so only this comparison tells a hit from a miss.
  return entry.key == key ? &entry : nullptr;
}

bool decompress(const AssetTable& table, const AssetEntry& entry, std::string& out) {
  out.resize(entry.raw_size);
  const auto input = table.compressed(entry);
  std::size_t written = out.size();
  const auto status =
      BrotliDecoderDecompress(input.size(), input.data(), &written, reinterpret_cast<std::uint8_t*>(out.data()));
  // A stream that ends short of raw_size fails too.
  return status == BROTLI_DECODER_RESULT_SUCCESS && written == entry.raw_size;
}

}  // namespace norvelta::assets
