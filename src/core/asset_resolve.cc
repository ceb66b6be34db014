/*
 * Turns a request URL into an answer taken from the embedded asset table. A URL is first reduced
 * to a decoded path and matched to a table entry, with the home page as the fallback for paths
 * that are neither services nor downloads. The outcome recorded there then decides between an
 * error answer and decompressing the entry. The content type comes last, because it is read from
 * the decompressed bytes first and from the path's extension only when they tell nothing. The
 * functions keep no state between calls; the tables here are constants.
 */
#include "core/asset_resolve.hh"

#include <array>
#include <cstdint>

namespace norvelta::assets {
namespace {

// Gives -1 for a character that is no hex digit, so callers must test the sign before using the
// value; 'b' and 'B' both give 11.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not valid.
std::size_t utf8_sequence_length(std::string_view s, std::size_t i) {
  // Going through unsigned char matters: a plain char may be signed, and bytes from 0x80 up would
  // then compare as negative and pass for ASCII.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t len = 0;
  // Smallest code point that needs this length. It rejects overlong forms: C0 80 decodes to 0,
  // which is below 0x80.
  std::uint32_t min = 0;
  std::uint32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    min = 0x80;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    min = 0x800;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    min = 0x10000;
    cp = b0 & 0x07;
  } else
    return 0;
  // A sequence cut off by the end of the string counts as invalid; this check also keeps the loop
  // below within bounds.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Surrogates (D800 to DFFF) and values past 10FFFF are not valid in UTF-8 even when their bytes
  // are well formed.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  // The size test must come first, since the unsigned subtraction would wrap for a string shorter
  // than the suffix.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Only `s` is folded to upper case, so `prefix` has to be given in upper case or it can never
// match.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = s[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
    if (a != prefix[i]) return false;
  }
  return true;
}

// Bytes expected at a fixed offset of the body. The sv literals keep embedded NUL bytes in the
// length, so "\0asm" counts four. Where a hex escape is followed by a character that is itself a
// hex digit, the literal is split, or the escape would swallow it.
struct Signature {
  std::size_t offset;
  std::string_view bytes;
  std::string_view mime;
};

using namespace std::string_view_literals;

// Binary signatures in the order of their groups: programs, e-books, images,
// video, audio, fonts, documents and archives. The first match wins.
constexpr std::array kSignatures = {
    Signature{0, "\0asm"sv, "application/wasm"},
    Signature{0,
              "\x7F"
              "ELF"sv,
              "application/x-executable"},
    Signature{0, "MZ"sv, "application/vnd.microsoft.portable-executable"},
    Signature{0, "\xCA\xFE\xBA\xBE"sv, "application/java"},
    Signature{0, "\xCF\xFA\xED\xFE"sv, "application/x-mach-binary"},
    Signature{0, "\xCE\xFA\xED\xFE"sv, "application/x-mach-binary"},
    Signature{0, "dex\n"sv, "application/vnd.android.dex"},
    Signature{60, "BOOKMOBI"sv, "application/x-mobipocket-ebook"},
    Signature{0, "\xFF\xD8\xFF"sv, "image/jpeg"},
    Signature{0, "\0\0\0\x0CjP  \r\n\x87\n"sv, "image/jp2"},
    Signature{0, "\x89PNG\r\n\x1A\n"sv, "image/png"},
    Signature{0, "GIF87a"sv, "image/gif"},
    Signature{0, "GIF89a"sv, "image/gif"},
    Signature{8, "WEBP"sv, "image/webp"},
    Signature{0, "II*\0"sv, "image/tiff"},
    Signature{0, "MM\0*"sv, "image/tiff"},
    Signature{0, "BM"sv, "image/bmp"},
    Signature{0, "\0\0\1\0"sv, "image/vnd.microsoft.icon"},
    Signature{4, "ftypheic"sv, "image/heif"},
    Signature{4, "ftypavif"sv, "image/avif"},
    Signature{4, "ftypisom"sv, "video/mp4"},
    Signature{4, "ftypmp42"sv, "video/mp4"},
    Signature{0, "\x1A\x45\xDF\xA3"sv, "video/x-matroska"},
    Signature{4, "ftypqt"sv, "video/quicktime"},
    Signature{8, "AVI "sv, "video/x-msvideo"},
    Signature{0, "\0\0\1\xBA"sv, "video/mpeg"},
    Signature{0, "MThd"sv, "audio/midi"},
    Signature{0, "ID3"sv, "audio/mpeg"},
    Signature{4, "ftypM4A"sv, "audio/x-m4a"},
    Signature{28, "OpusHead"sv, "audio/opus"},
    Signature{0, "OggS"sv, "audio/ogg"},
    Signature{0, "fLaC"sv, "audio/x-flac"},
    Signature{8, "WAVE"sv, "audio/x-wav"},
    Signature{0, "wOFF"sv, "application/font-woff"},
    Signature{0, "wOF2"sv, "application/font-woff"},
    Signature{0, "\0\1\0\0\0"sv, "application/font-sfnt"},
    Signature{0, "OTTO"sv, "application/font-sfnt"},
    Signature{0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv, "application/x-ole-storage"},
    Signature{0, "PK\3\4"sv, "application/zip"},
    Signature{257, "ustar"sv, "application/x-tar"},
    Signature{0, "Rar!\x1A\x07"sv, "application/vnd.rar"},
    Signature{0, "\x1F\x8B\x08"sv, "application/gzip"},
    Signature{0, "BZh"sv, "application/x-bzip2"},
    Signature{0, "7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"},
    Signature{0,
              "\xFD"
              "7zXZ\0"sv,
              "application/x-xz"},
    Signature{0, "%PDF"sv, "application/pdf"},
    Signature{0, "{\\rtf"sv, "application/rtf"},
    Signature{0, "SQLite format 3\0"sv, "application/vnd.sqlite3"},
    Signature{0, "MSCF"sv, "application/vnd.ms-cab-compressed"},
    Signature{0, "\x28\xB5\x2F\xFD"sv, "application/zstd"},
};

// Compared through starts_with_nocase, so new entries must be in upper case.
constexpr std::array kHtmlStarts = {
    "<!DOCTYPE HTML"sv, "<HTML"sv, "<HEAD"sv,  "<SCRIPT"sv, "<IFRAME"sv, "<H1"sv,   "<DIV"sv, "<FONT"sv,
    "<TABLE"sv,         "<A"sv,    "<STYLE"sv, "<TITLE"sv,  "<B"sv,      "<BODY"sv, "<BR"sv,  "<P"sv,
    "<!--"sv,
};

// Returns an empty view when nothing matches, which leaves the decision to the extension.
std::string_view sniff(std::string_view body) {
  for (const auto& sig : kSignatures) {
    // The length test guards substr, which throws when the offset lies past the end; "ustar" at
    // 257 needs at least 262 bytes. Order counts too: OpusHead at 28 is tried before the general
    // OggS, which would otherwise claim the same file.
    if (body.size() >= sig.offset + sig.bytes.size() && body.substr(sig.offset, sig.bytes.size()) == sig.bytes) {
      return sig.mime;
    }
  }
  auto text = body;
  while (!text.empty() &&
         (text[0] == ' ' || text[0] == '\t' || text[0] == '\n' || text[0] == '\f' || text[0] == '\r')) {
    text.remove_prefix(1);
  }
  for (auto start : kHtmlStarts) {
    // The tag must end right after the match, so "<A" does not take "<article>" and "<B" does not
    // take "<button>".
    if (starts_with_nocase(text, start) && text.size() > start.size() &&
        (text[start.size()] == '>' || text[start.size()] == ' ')) {
      return "text/html";
    }
  }
  // These two look at the untrimmed body, so leading white space rules them out.
  if (body.starts_with("<?xml")) return "text/xml";
  if (body.starts_with("#!")) return "text/x-shellscript";
  return {};
}

std::string_view by_extension(std::string_view path) {
  const auto dot = path.rfind('.');
  // Without a dot the whole path is taken as the extension, so "artikel" normally finds no row and
  // ends as text/html. The comparison is case-sensitive.
  const auto ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
  struct Row {
    std::string_view ext;
    std::string_view mime;
  };
  static constexpr std::array kRows = {
      Row{"css", "text/css"},
      Row{"less", "text/css"},
      Row{"sass", "text/css"},
      Row{"styl", "text/css"},
      Row{"csv", "text/csv"},
      Row{"html", "text/html"},
      Row{"ico", "image/vnd.microsoft.icon"},
      Row{"js", "text/javascript"},
      Row{"mjs", "text/javascript"},
      Row{"json", "application/json"},
      Row{"jsonld", "application/ld+json"},
      Row{"mp4", "video/mp4"},
      Row{"bin", "application/octet-stream"},
      Row{"rtf", "application/rtf"},
      Row{"svg", "image/svg+xml"},
      Row{"txt", "text/plain"},
  };
  for (const auto& row : kRows) {
    if (row.ext == ext) return row.mime;
  }
  return "text/html";
}

}  // namespace

// Works in two passes, because one character may be spread over several escapes: all escapes
// become bytes first, then the bytes are checked as UTF-8. A '%' without two hex digits after it
// stays as it is, and '+' is not turned into a space.
std::string decode_url_path(std::string_view encoded) {
  std::string bytes;
  bytes.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] == '%' && i + 2 < encoded.size() && hex_value(encoded[i + 1]) >= 0 &&
        hex_value(encoded[i + 2]) >= 0) {
      // "%41" gives 4 * 16 + 1 = 65, the letter A.
      bytes.push_back(static_cast<char>(hex_value(encoded[i + 1]) * 16 + hex_value(encoded[i + 2])));
      i += 2;
    } else {
      bytes.push_back(encoded[i]);
    }
  }
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const auto len = utf8_sequence_length(bytes, i);
    if (len == 0) {
      // Each invalid byte becomes one U+FFFD, and moving on by a single byte lets a valid
      // character right behind it survive.
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes, i, len);
      i += len;
    }
  }
  return out;
}

ResolvedAsset resolve_asset_path(const AssetTable& table, std::string_view url) {
  // Cut before decoding, so an escaped "%3F" stays part of the path instead of starting a query.
  const auto cut = url.find_first_of("?#");
  if (cut != std::string_view::npos) url = url.substr(0, cut);

  std::string_view raw;
  // A URL outside the origin leaves `raw` empty and therefore resolves to index.html.
  if (url.starts_with(kOrigin)) raw = url.substr(kOrigin.size());
  if (ends_with(raw, "/")) raw.remove_suffix(1);

  ResolvedAsset result;
  result.path = decode_url_path(raw);
  if (result.path.empty()) {
    result.path = "index.html";
  } else if (result.path[0] == '/') {
    result.path.erase(0, 1);
  }

  // Table keys start with a slash while result.path does not. For "/artikel/" the keys tried are
  // "/artikel", "/artikel.html" and "/artikel/index.html", in that order.
  const std::string base = "/" + result.path;
  for (const auto& key : {base, base + ".html", base + "/index.html"}) {
    if (const auto* entry = table.find(key)) {
      result.entry = entry;
      return result;
    }
  }
  // Neither the services nor the installer packages may ever be answered with the home page:
  // a missing package would be saved as a page's HTML under the package's name.
  if (result.path.starts_with("api/") || result.path.starts_with("downloads/")) {
    result.outcome = Outcome::not_found;
    return result;
  }
  result.entry = table.find("/index.html");
  // `found` is set here only with a non-null entry, which answer_asset_request relies on when it
  // dereferences it.
  result.outcome = result.entry ? Outcome::found : Outcome::missing_home;
  return result;
}

// SVG skips the sniffing, since a file opening with "<?xml" would come out as text/xml rather than
// image/svg+xml.
std::string asset_mime_type(std::string_view path, std::string_view body) {
  if (!ends_with(path, ".svg")) {
    const auto sniffed = sniff(body);
    if (!sniffed.empty() && sniffed != "text/plain") return std::string(sniffed);
  }
  return std::string(by_extension(path));
}

}  // namespace norvelta::assets

namespace norvelta::assets {

AssetAnswer answer_asset_request(const AssetTable& table, const ResolvedAsset& resolved) {
  switch (resolved.outcome) {
    case Outcome::not_found:
      return {404, "text/plain", {}};
    case Outcome::missing_home:
      return {500, "text/plain", "The asset table holds no /index.html."};
    case Outcome::found:
      break;
  }
  AssetAnswer answer;
  if (!decompress(table, *resolved.entry, answer.body)) {
    return {500, "text/plain", "Damaged asset " + std::string(resolved.entry->key)};
  }
  // Has to follow the decompression, as the sniffing reads the body. The path is the requested
  // one, not the key of the entry that was found.
  answer.content_type = asset_mime_type(resolved.path, answer.body);
  return answer;
}

std::vector<std::pair<std::string, std::string>> response_headers(const AssetAnswer& answer) {
  return {{"Content-Type", answer.content_type}, {"Access-Control-Allow-Origin", std::string(kOrigin)}};
}

}  // namespace norvelta::assets
