// Pure decisions of the web-view host: which addresses a program window may
// show, what is saved instead of shown, download names and window geometry.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvelta::host {

enum class UrlAction { show, open_in_browser, open_in_mail, save, refuse };

// Only the asset origin, its blob: URLs and about:blank stay in program windows. The blob: URLs of
// WebKit's own PDF viewer are what its save button and Ctrl+S navigate to: those are saved.
UrlAction classify_url(std::string_view uri);

// The name of a document that a page shows from an object URL, given as the URL's fragment
// ("blob:…#Lieferschein-LS-1.pdf", as the PDF viewer itself names its object URLs): decoded and
// reduced to a base name. None for other addresses or without a fragment.
std::optional<std::string> document_name(std::string_view uri);

bool is_asset_origin(std::string_view uri);

// A response is saved instead of shown when the view cannot display it, or when
// a page window gets a blob: document of a type that could run script.
bool save_response_as_download(bool page_window, std::string_view uri, std::string_view mime, bool mime_supported);

// Base name only: no separators, control characters or leading dots.
std::string sanitize_download_name(std::string_view suggested);

// "a.tar.gz", 2 -> "a (2).tar.gz": split at the first ".".
std::string numbered_download_name(std::string_view name, int n);

// The first of name, name (1), name (2), … that is_taken refuses.
std::string choose_download_name(std::string_view name, const std::function<bool(const std::string&)>& is_taken);

// The file-open panel of a file input starts where the program saves (the Downloads folder) while
// that folder exists, else in the home folder.
std::string open_panel_folder(const std::string& downloads, const std::string& home,
                              const std::function<bool(const std::string&)>& is_folder);

// The panel's first filter, which shows the files of the media types the input accepts (as
// WebKit hands them over: "application/json", "image/*"); a second one shows all files, so the
// input still takes any file and the page checks it. None when the input accepts anything.
struct PanelFilter {
  std::string name;                     // German, naming the accepted types
  std::vector<std::string> mime_types;  // in lower case
};
std::optional<PanelFilter> accepted_files_filter(const std::vector<std::string>& mime_types);

// Whether a file of the given media type (as its name says) is one of the accepted ones: the same
// type, or one of an accepted group ("image/*"). Unlike GTK's own rule, a type derived from an
// accepted one is not accepted: "text/plain" takes text files, not backups or program sources.
bool mime_type_accepted(const std::vector<std::string>& accepted, std::string_view type);

// The print dialog names what it prints: the title of the window that prints, else the program.
std::string print_dialog_title(std::string_view window_title, std::string_view product_name);

struct Rect {
  int x, y, width, height;
  bool operator==(const Rect&) const = default;
};

struct WindowRequest {
  std::optional<int> x, y, width, height;
};

Rect new_window_geometry(const WindowRequest& request, const Rect& opener);

// Workaround for how WebKitGTK reports a new window's geometry: features the page left out come
// as 0, and a window opened without width and height gets the opener's whole window frame (its
// menu bar included) as its size, which would make it a menu bar taller than the opener's
// content. Remove when WebKitWindowProperties tells which features the page gave.
namespace webkitgtk {
WindowRequest requested_window(const Rect& reported, const Rect& opener_frame);
}  // namespace webkitgtk

}  // namespace norvelta::host
