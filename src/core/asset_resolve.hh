// Maps a request URL of the asset origin to an entry and a content type.
// Pure: no GTK, so the rules are tested as tables.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/asset_table.hh"

namespace norvelta::assets {

// The origin every page's local storage and IndexedDB belong to: stored data depend on it, never
// change it (the web application's persistent names stand in store/kennungen.ts).
inline constexpr std::string_view asset_scheme = "norvelta";
inline constexpr std::string_view kOrigin = "norvelta://localhost";

enum class Outcome { found, not_found, missing_home };

struct ResolvedAsset {
  std::string path;                   // normalised request path, e.g. "registrieren"
  const AssetEntry* entry = nullptr;  // set when outcome is found
  Outcome outcome = Outcome::found;
};

ResolvedAsset resolve_asset_path(const AssetTable& table, std::string_view url);

// Content type from the body's first bytes, then from the path's extension.
std::string asset_mime_type(std::string_view path, std::string_view body);

// Percent-decodes and replaces invalid UTF-8 with U+FFFD.
std::string decode_url_path(std::string_view encoded);

}  // namespace norvelta::assets

namespace norvelta::assets {

// What serve_asset sends back, before it becomes a web-view response.
struct AssetAnswer {
  int status = 200;
  std::string content_type;
  std::string body;
};

// Decompresses the resolved entry anew (nothing is cached) and types it.
AssetAnswer answer_asset_request(const AssetTable& table, const ResolvedAsset& resolved);

// The headers every answer carries: its content type and the origin allowed to read it.
std::vector<std::pair<std::string, std::string>> response_headers(const AssetAnswer& answer);

}  // namespace norvelta::assets
