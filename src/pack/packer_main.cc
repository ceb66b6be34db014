// norvelta-pack EXPORT_DIR DOWNLOADS_DIR OUT_DIR
// Writes OUT_DIR/assets.bin, assets_blob.S and assets_table.cc.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "pack/pack.hh"

namespace fs = std::filesystem;
using namespace norvelta;

namespace {

// Turns an export folder into build inputs. run collects the files, reads each whole into memory,
// packs them and writes the blob, the table source and the assembly that embeds the blob. Errors
// travel up as Results to main, which prints them and returns 1.
Result<std::string> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error{"cannot open " + path.string()};
  std::ostringstream buf;
  // An empty file sets failbit on buf, yet str() still returns an empty string.
  buf << in.rdbuf();
  return buf.str();
}

// Leaves an unchanged file alone so that its dependents are not rebuilt.
Result<> write_if_changed(const fs::path& path, const std::string& content) {
  // A missing old file makes read_file fail, which leads on to the write.
  if (auto old = read_file(path); old && old.value() == content) return ok();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) return Error{"cannot write " + path.string()};
  return ok();
}

Result<> run(const fs::path& export_dir, const fs::path& downloads_dir, const fs::path& out_dir) {
  // Keys come back sorted, so directory order cannot shift the blob's offsets. An empty
  // downloads_dir is skipped.
  auto inputs = pack::collect_files(export_dir, downloads_dir);
  if (!inputs) return inputs.error();
  std::vector<pack::NamedBytes> files;
  for (const auto& input : inputs.value()) {
    auto bytes = read_file(input.path);
    if (!bytes) return bytes.error();
    files.push_back({input.key, std::move(bytes).value()});
  }
  auto table = pack::pack_files(files);
  if (!table) return table.error();
  fs::create_directories(out_dir);
  const auto blob = out_dir / "assets.bin";
  // The blob path is made absolute because .incbin would otherwise depend on the assembler's
  // working directory.
  for (const auto& [path, content] :
       {std::pair{blob, table.value().blob},
        std::pair{out_dir / "assets_table.cc", pack::generate_table_source(table.value())},
        std::pair{out_dir / "assets_blob.S", pack::generate_blob_assembly(fs::absolute(blob))}}) {
    if (auto r = write_if_changed(path, content); !r) return r;
  }
  std::cout << "norvelta-pack: " << files.size() << " files, " << table.value().blob.size() << " bytes compressed\n";
  return ok();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: norvelta-pack EXPORT_DIR DOWNLOADS_DIR OUT_DIR\n";
    return 2;
  }
  if (auto r = run(argv[1], argv[2], argv[3]); !r) {
    std::cerr << "norvelta-pack: " << r.error().message << "\n";
    return 1;
  }
  return 0;
}
