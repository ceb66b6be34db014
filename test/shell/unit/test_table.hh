// An asset table packed in memory, for tests of lookup and serving.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/asset_table.hh"
#include "pack/pack.hh"

namespace norvelta::testing {

class TestTable {
 public:
  explicit TestTable(const std::vector<pack::NamedBytes>& files) {
    // Packing comes first because the table is built from a pointer into the packed blob, and the
    // hash views refer to packed_ as well.
    auto packed = pack::pack_files(files);
    EXPECT_TRUE(packed.ok());
    packed_ = std::move(packed).value();
    for (const auto& e : packed_.entries) entries_.push_back({e.key, e.offset, e.size, e.raw_size});
    for (const auto& h : packed_.script_hashes) hashes_.push_back(h);
    table_.emplace(reinterpret_cast<const unsigned char*>(packed_.blob.data()), entries_, packed_.hash.seeds,
                   packed_.hash.slots, hashes_);
  }
  const assets::AssetTable& table() const { return *table_; }
  const pack::PackedTable& packed() const { return packed_; }

 private:
  // Declared first and so destroyed last: the blob outlives the table that points into it. After
  // construction packed_ must stay unchanged.
  pack::PackedTable packed_;
  std::vector<assets::AssetEntry> entries_;
  std::vector<std::string_view> hashes_;
  // Optional because it can be built only in the constructor's body, once the vectors are filled.
  std::optional<assets::AssetTable> table_;
};

}  // namespace norvelta::testing
