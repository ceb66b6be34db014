/*
 * Decides, without touching GTK or the disk, what the host does with addresses, responses, file
 * names, file types and window sizes. classify_url sorts an address into an action, and
 * save_response_as_download judges a response by its media type. Names from outside go through
 * sanitize_download_name, which document_name also uses, before choose_download_name numbers them
 * past those already taken. What must be asked of the system comes in as a callback, so the
 * results depend on the arguments alone.
 */
#include "core/host_policy.hh"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "core/asset_resolve.hh"

namespace norvelta::host {
namespace {

// WebKit's PDF viewer runs under this origin; its object URLs hold the document it shows.
constexpr std::string_view kPdfViewerBlob = "blob:webkit-pdfjs-viewer://pdfjs/";
constexpr std::string_view kNoName = "download";

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool origin_prefix(std::string_view uri) {
  if (!uri.starts_with(assets::kOrigin)) return false;
  const auto rest = uri.substr(assets::kOrigin.size());
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

}  // namespace

bool is_asset_origin(std::string_view uri) {
  // An object URL carries its creator's origin after "blob:", so the same test serves both forms.
  if (uri.starts_with("blob:")) uri.remove_prefix(5);
  return origin_prefix(uri);
}

// The scheme is compared in lower case, the asset origin exactly as written. An address without a
// colon has no scheme and is refused.
UrlAction classify_url(std::string_view uri) {
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos) return UrlAction::refuse;
  const auto scheme = lower(uri.substr(0, colon));
  if (scheme == "http" || scheme == "https") return UrlAction::open_in_browser;
  if (scheme == "mailto") return UrlAction::open_in_mail;
  if (scheme == "about") {
    const auto rest = uri.substr(colon + 1);
    return rest == "blank" || rest.starts_with("blank#") || rest.starts_with("blank?") ? UrlAction::show
                                                                                       : UrlAction::refuse;
  }
  // This origin is not the asset origin, so without this line the viewer's documents would be
  // refused below.
  if (uri.starts_with(kPdfViewerBlob)) return UrlAction::save;
  return is_asset_origin(uri) ? UrlAction::show : UrlAction::refuse;
}

std::optional<std::string> document_name(std::string_view uri) {
  if (!uri.starts_with("blob:")) return std::nullopt;
  const auto hash = uri.find('#');
  if (hash == std::string_view::npos || hash + 1 == uri.size()) return std::nullopt;
  const auto name = sanitize_download_name(assets::decode_url_path(uri.substr(hash + 1)));
  // The placeholder means that nothing usable was left of the fragment; a document really called
  // "download" gives none as well.
  if (name == kNoName) return std::nullopt;
  return name;
}

bool save_response_as_download(bool page_window, std::string_view uri, std::string_view mime, bool mime_supported) {
  // Comes first because it holds for every window and address; the blob: rule below concerns only
  // types the view can display.
  if (!mime_supported) return true;
  if (!page_window || !uri.starts_with("blob:")) return false;
  // Cuts off parameters: "text/html;charset=utf-8" is compared as "text/html".
  const auto type = lower(mime.substr(0, mime.find(';')));
  static constexpr std::array<std::string_view, 5> kActive = {"text/html", "application/xhtml+xml", "image/svg+xml",
                                                              "text/xml", "application/xml"};
  for (auto active : kActive) {
    if (type == active) return true;
  }
  // Catches the XML types not listed above, such as "application/atom+xml".
  return type.ends_with("+xml");
}

std::string sanitize_download_name(std::string_view suggested) {
  // Both separators count, so a Windows path is reduced to its last part too.
  const auto sep = suggested.find_last_of("/\\");
  if (sep != std::string_view::npos) suggested.remove_prefix(sep + 1);
  std::string name;
  for (char c : suggested) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) continue;
    // Tests the name built so far, not the position in the input, so dots behind dropped control
    // characters go as well. ".profile" becomes "profile", and "..." leaves nothing and ends as
    // the placeholder.
    if (name.empty() && c == '.') continue;
    name.push_back(c);
  }
  return name.empty() ? std::string(kNoName) : name;
}

std::string numbered_download_name(std::string_view name, int n) {
  // Without a dot the stem is the whole name: "README", 1 gives "README (1)".
  const auto dot = name.find('.');
  const auto stem = name.substr(0, dot);
  const auto ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
  return std::string(stem) + " (" + std::to_string(n) + ")" + std::string(ext);
}

std::string choose_download_name(std::string_view name, const std::function<bool(const std::string&)>& is_taken) {
  std::string candidate(name);
  // Numbers the original name each time, so the second try is "a (2).txt" and not "a (1) (2).txt".
  // The loop ends only when is_taken returns false.
  for (int n = 1; is_taken(candidate); ++n) candidate = numbered_download_name(name, n);
  return candidate;
}

// The home folder is returned without asking is_folder.
std::string open_panel_folder(const std::string& downloads, const std::string& home,
                              const std::function<bool(const std::string&)>& is_folder) {
  return !downloads.empty() && is_folder(downloads) ? downloads : home;
}

std::optional<PanelFilter> accepted_files_filter(const std::vector<std::string>& mime_types) {
  PanelFilter filter;
  std::vector<std::string> shown;
  // The types the program's pages ask for, and whole groups, read as words; others as themselves.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kWords = {{{"application/json", "JSON"},
                                                                                           {"text/csv", "CSV"},
                                                                                           {"text/plain", "Text"},
                                                                                           {"image/*", "Bilder"},
                                                                                           {"text/*", "Textdateien"},
                                                                                           {"audio/*", "Audiodateien"},
                                                                                           {"video/*", "Videos"}}};
  for (const auto& mime : mime_types) {
    const auto key = lower(mime);
    // One entry that accepts anything drops the whole filter, including the types already
    // collected.
    if (key.empty() || key == "*/*" || key == "*") return std::nullopt;
    // Compares lower-case forms, so "Text/CSV" after "text/csv" is not named twice.
    if (std::find(filter.mime_types.begin(), filter.mime_types.end(), key) != filter.mime_types.end()) continue;
    std::string word = key;
    for (const auto& [type, name] : kWords) {
      if (key == type) word = name;
    }
    filter.mime_types.push_back(key);
    shown.push_back(word);
  }
  if (shown.empty()) return std::nullopt;
  std::string list;
  for (const auto& item : shown) list += (list.empty() ? "" : ", ") + item;
  filter.name = "Passende Dateien (" + list + ")";
  return filter;
}

bool mime_type_accepted(const std::vector<std::string>& accepted, std::string_view type) {
  const auto key = lower(type);
  for (const auto& mime : accepted) {
    const auto wanted = lower(mime);
    if (wanted == key) return true;
    if (wanted.ends_with("/*") && key.starts_with(std::string_view(wanted).substr(0, wanted.size() - 1))) return true;
  }
  return false;
}

std::string print_dialog_title(std::string_view window_title, std::string_view product_name) {
  const auto start = window_title.find_first_not_of(" \t\n");
  return std::string(start == std::string_view::npos ? product_name : window_title.substr(start));
}

// Size and position fall back to the opener's separately, each only as a pair: a width without a
// height is ignored. A size must be positive, while a position may be zero or negative.
Rect new_window_geometry(const WindowRequest& request, const Rect& opener) {
  Rect r = opener;
  if (request.width && request.height && *request.width > 0 && *request.height > 0) {
    r.width = *request.width;
    r.height = *request.height;
  }
  if (request.x && request.y) {
    r.x = *request.x;
    r.y = *request.y;
  }
  return r;
}

namespace webkitgtk {

// Turns reported numbers into the optional fields that new_window_geometry reads.
WindowRequest requested_window(const Rect& reported, const Rect& opener_frame) {
  WindowRequest request;
  const bool openers_frame = reported.width == opener_frame.width && reported.height == opener_frame.height;
  if (reported.width > 0 && reported.height > 0 && !openers_frame) {
    request.width = reported.width;
    request.height = reported.height;
  }
  // One coordinate other than zero is enough: (0, 40) is a position, (0, 0) counts as left out.
  if (reported.x != 0 || reported.y != 0) {
    request.x = reported.x;
    request.y = reported.y;
  }
  return request;
}

}  // namespace webkitgtk

}  // namespace norvelta::host
