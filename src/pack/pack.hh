// Packs an export folder into one blob of Brotli streams plus a generated
// C++ source holding the entry table, its perfect hash and the script hashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/result.hh"

namespace norvelta::pack {

struct InputFile {
  std::string key;  // "/dashboard.html"
  std::filesystem::path path;
};

struct PackedEntry {
  std::string key;
  std::size_t offset, size, raw_size;
};

struct PerfectHash {
  std::vector<std::uint32_t> seeds;
  std::vector<std::int32_t> slots;
};

struct PackedTable {
  std::string blob;
  std::vector<PackedEntry> entries;
  PerfectHash hash;
  std::vector<std::string> script_hashes;
};

// Every regular file below export_dir, and below downloads_dir under "/downloads/".
Result<std::vector<InputFile>> collect_files(const std::filesystem::path& export_dir,
                                             const std::filesystem::path& downloads_dir);

PerfectHash build_perfect_hash(const std::vector<std::string>& keys);

// "'sha256-<base64>'" of the bytes.
std::string script_hash(const std::string& bytes);

struct NamedBytes {
  std::string key;
  std::string bytes;
};
Result<PackedTable> pack_files(const std::vector<NamedBytes>& files);

std::string generate_table_source(const PackedTable& table);
std::string generate_blob_assembly(const std::filesystem::path& blob_path);

}  // namespace norvelta::pack
