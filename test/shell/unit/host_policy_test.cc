/*
 * Checks the decisions the host takes about pages, files and windows: what to do with a URL or a
 * response, how to name a download, where an open panel starts and what it accepts, and where a
 * new window goes. The functions get plain values, and questions to the file system come in as
 * callbacks, so the tests need neither a window nor a disk. For new windows two steps belong
 * together: requested_window finds out what the page asked for, and new_window_geometry fills the
 * gaps from the opener.
 */
#include "core/host_policy.hh"

#include <gtest/gtest.h>

#include <set>

namespace norvelta::host {
namespace {

struct UrlCase {
  const char* uri;
  UrlAction action;
};

class ClassifyUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(ClassifyUrlTest, Decides) { EXPECT_EQ(classify_url(GetParam().uri), GetParam().action); }

// The host must match as a whole: "localhost.evil.example" starts with the right text and is still
// refused, while "localhost?x" counts although no slash follows. A blob URL is judged by the
// origin behind "blob:". Schemes compare without case, as HTTP shows. What fits no rule is
// refused, the empty string included.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyUrlTest,
    ::testing::Values(
        UrlCase{"norvelta://localhost/dashboard.html", UrlAction::show},
        UrlCase{"norvelta://localhost", UrlAction::show}, UrlCase{"norvelta://localhost?x", UrlAction::show},
        UrlCase{"blob:norvelta://localhost/2f1c-11", UrlAction::show}, UrlCase{"about:blank", UrlAction::show},
        UrlCase{"about:srcdoc", UrlAction::refuse}, UrlCase{"norvelta://localhost.evil.example/", UrlAction::refuse},
        UrlCase{"norvelta://other/", UrlAction::refuse}, UrlCase{"blob:https://evil.example/1", UrlAction::refuse},
        UrlCase{"https://example.com/a", UrlAction::open_in_browser},
        UrlCase{"HTTP://example.com", UrlAction::open_in_browser},
        UrlCase{"mailto:a@b.de?subject=x", UrlAction::open_in_mail}, UrlCase{"file:///etc/passwd", UrlAction::refuse},
        UrlCase{"data:text/html,<script>1</script>", UrlAction::refuse},
        UrlCase{"javascript:alert(1)", UrlAction::refuse}, UrlCase{"ftp://example.com", UrlAction::refuse},
        UrlCase{"", UrlAction::refuse},
        // the PDF viewer's save: its object URL is saved; the viewer's own pages are not for windows
        UrlCase{"blob:webkit-pdfjs-viewer://pdfjs/1dd41013-bd9d", UrlAction::save},
        UrlCase{"webkit-pdfjs-viewer://pdfjs/web/viewer.html", UrlAction::refuse},
        UrlCase{"blob:webkit-pdfjs-viewer://other/1", UrlAction::refuse}));

struct DocumentNameCase {
  const char* uri;
  std::optional<std::string> name;
};

class DocumentNameTest : public ::testing::TestWithParam<DocumentNameCase> {};

TEST_P(DocumentNameTest, ReadsTheFragment) { EXPECT_EQ(document_name(GetParam().uri), GetParam().name); }

// Just blob URLs of the program's own origin carry a name. The fragment is decoded first and cut
// to its base name afterwards: "..%2F..%2F.bashrc" becomes "../../.bashrc", then ".bashrc", then
// "bashrc". In the other order the encoded slashes would slip through. If nothing is left, as with
// "%2F", the result is nullopt and not the "download" that sanitize_download_name falls back to.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentNameTest,
    ::testing::Values(
        DocumentNameCase{"blob:norvelta://localhost/2f1c#Lieferschein-LS-2026-001.pdf", "Lieferschein-LS-2026-001.pdf"},
        DocumentNameCase{"blob:norvelta://localhost/2f1c#Z%C3%A4hlliste%20Halle%201.pdf", "Zählliste Halle 1.pdf"},
        // a name is a base name, whatever the fragment holds
        DocumentNameCase{"blob:norvelta://localhost/2f1c#..%2F..%2F.bashrc", "bashrc"},
        DocumentNameCase{"blob:norvelta://localhost/2f1c#", std::nullopt},
        DocumentNameCase{"blob:norvelta://localhost/2f1c", std::nullopt},
        DocumentNameCase{"blob:norvelta://localhost/2f1c#%2F", std::nullopt},
        DocumentNameCase{"norvelta://localhost/dashboard#Rechnung.pdf", std::nullopt}));

// The last field is the expected decision; the four before it are the arguments in the order of
// the call.
struct ResponseCase {
  bool page_window;
  const char* uri;
  const char* mime;
  bool supported;
  bool download;
};

class SaveResponseTest : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(SaveResponseTest, Decides) {
  const auto& c = GetParam();
  EXPECT_EQ(save_response_as_download(c.page_window, c.uri, c.mime, c.supported), c.download);
}

// In a page window a blob that would render as markup is saved instead of shown. The type is
// compared without case and without its parameters, and the "+xml" ending is enough, so
// application/rss+xml counts too. PDF and PNG blobs are still shown. A type that is not supported
// is saved in the main window as well, since it could not be displayed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveResponseTest,
    ::testing::Values(ResponseCase{true, "blob:norvelta://localhost/1", "text/html", true, true},
                      ResponseCase{true, "blob:norvelta://localhost/1", "TEXT/HTML; charset=utf-8", true, true},
                      ResponseCase{true, "blob:norvelta://localhost/1", "image/svg+xml", true, true},
                      ResponseCase{true, "blob:norvelta://localhost/1", "application/xhtml+xml", true, true},
                      ResponseCase{true, "blob:norvelta://localhost/1", "text/xml", true, true},
                      ResponseCase{true, "blob:norvelta://localhost/1", "application/rss+xml", true, true},
                      ResponseCase{true, "blob:norvelta://localhost/1", "application/pdf", true, false},
                      ResponseCase{true, "blob:norvelta://localhost/1", "image/png", true, false},
                      // the main window and print views of the origin render as usual
                      ResponseCase{false, "blob:norvelta://localhost/1", "text/html", true, false},
                      ResponseCase{true, "norvelta://localhost/x.html", "text/html", true, false},
                      ResponseCase{false, "norvelta://localhost/x.zip", "application/zip", false, true}));

struct NameCase {
  const char* suggested;
  const char* name;
};

class SanitizeTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SanitizeTest, KeepsBaseName) { EXPECT_EQ(sanitize_download_name(GetParam().suggested), GetParam().name); }

// Both kinds of slash separate folders, whatever the platform. Control characters and leading dots
// go, other bytes stay, so the umlaut survives. "dir/" has nothing after its last slash and "..."
// is nothing but dots; both end as "download", so the result is not empty.
INSTANTIATE_TEST_SUITE_P(Cases, SanitizeTest,
                         ::testing::Values(NameCase{"Sicherung.json", "Sicherung.json"},
                                           NameCase{"../../etc/passwd", "passwd"}, NameCase{"a\\b\\c.csv", "c.csv"},
                                           NameCase{".bashrc", "bashrc"}, NameCase{"...", "download"},
                                           NameCase{"", "download"}, NameCase{"dir/", "download"},
                                           NameCase{"Be\nstand\t.csv", "Bestand.csv"},
                                           NameCase{"Artikel Ölfilter.pdf", "Artikel Ölfilter.pdf"}));

TEST(DownloadNameTest, NumbersBetweenStemAndExtension) {
  EXPECT_EQ(numbered_download_name("Bestand.csv", 1), "Bestand (1).csv");
  // The number goes before the first dot, not the last, so a compound ending such as .2024.json
  // stays in one piece.
  EXPECT_EQ(numbered_download_name("Sicherung.2024.json", 2), "Sicherung (2).2024.json");
  EXPECT_EQ(numbered_download_name("Liste", 3), "Liste (3)");
}

TEST(DownloadNameTest, ChoosesFirstFreeName) {
  std::set<std::string> taken = {"Bestand.csv", "Bestand (1).csv"};
  // The lambda holds taken by reference, so the new set assigned further down is what the last
  // check sees.
  const auto is_taken = [&](const std::string& n) { return taken.contains(n); };
  // The plain name and number 1 are taken, so the count goes on to 2.
  EXPECT_EQ(choose_download_name("Bestand.csv", is_taken), "Bestand (2).csv");
  EXPECT_EQ(choose_download_name("Neu.csv", is_taken), "Neu.csv");
  taken = {"Liste"};
  EXPECT_EQ(choose_download_name("Liste", is_taken), "Liste (1)");
}

TEST(OpenPanelTest, StartsWhereTheProgramSaves) {
  const auto exists = [](const std::string& dir) { return dir == "/home/erika/Downloads"; };
  EXPECT_EQ(open_panel_folder("/home/erika/Downloads", "/home/erika", exists), "/home/erika/Downloads");
  // no Downloads folder yet: nothing was saved, and the panel does not create one
  EXPECT_EQ(open_panel_folder("/home/erika/Downloads", "/home/erika", [](const std::string&) { return false; }),
            "/home/erika");
  // An empty path stands for no known Downloads folder and leads to the home folder as well.
  EXPECT_EQ(open_panel_folder("", "/home/erika", exists), "/home/erika");
}

// A nullopt filter means that the panel offers files of any type.
struct FilterCase {
  std::vector<std::string> mime_types;
  std::optional<PanelFilter> filter;
};

class AcceptedFilesTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(AcceptedFilesTest, NamesTheAcceptedTypes) {
  const auto filter = accepted_files_filter(GetParam().mime_types);
  // After this check either both sides hold a filter or neither does, so the early return below
  // cannot hide a mismatch and the dereferences after it have a value.
  ASSERT_EQ(filter.has_value(), GetParam().filter.has_value());
  if (!filter) return;
  EXPECT_EQ(filter->name, GetParam().filter->name);
  EXPECT_EQ(filter->mime_types, GetParam().filter->mime_types);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedFilesTest,
    ::testing::Values(
        // the backup's restore and the CSV import
        FilterCase{{"application/json"}, PanelFilter{"Passende Dateien (JSON)", {"application/json"}}},
        FilterCase{{"text/csv", "text/plain"}, PanelFilter{"Passende Dateien (CSV, Text)", {"text/csv", "text/plain"}}},
        // photos and the letterhead's logo
        FilterCase{{"image/*"}, PanelFilter{"Passende Dateien (Bilder)", {"image/*"}}},
        FilterCase{{"TEXT/CSV", "text/csv", "model/x-step"},
                   PanelFilter{"Passende Dateien (CSV, model/x-step)", {"text/csv", "model/x-step"}}},
        // an input that accepts anything needs no filter
        FilterCase{{}, std::nullopt}, FilterCase{{"application/json", "*/*"}, std::nullopt}));

TEST(OpenPanelTest, AcceptsTheSameTypeOrAGroupButNoDerivedType) {
  const std::vector<std::string> csv{"text/csv", "text/plain"}, images{"image/*"};
  EXPECT_TRUE(mime_type_accepted(csv, "text/csv"));
  EXPECT_TRUE(mime_type_accepted(csv, "Text/Plain"));
  // types the system derives from text/plain
  EXPECT_FALSE(mime_type_accepted(csv, "application/json"));
  EXPECT_FALSE(mime_type_accepted(csv, "text/markdown"));
  EXPECT_TRUE(mime_type_accepted(images, "image/jpeg"));
  // A group matches up to and including its slash; comparing just the word "image" would let this
  // type in.
  EXPECT_FALSE(mime_type_accepted(images, "imagex/jpeg"));
  EXPECT_FALSE(mime_type_accepted(images, "application/pdf"));
}

TEST(PrintDialogTest, NamesTheDocumentOrTheProgram) {
  EXPECT_EQ(print_dialog_title("Lieferschein LS-2026-001", "Norvelta"), "Lieferschein LS-2026-001");
  EXPECT_EQ(print_dialog_title("", "Norvelta"), "Norvelta");
  // A title made of blanks would show as an empty one, so it counts as missing.
  EXPECT_EQ(print_dialog_title(" \t", "Norvelta"), "Norvelta");
}

struct GeometryCase {
  WindowRequest request;
  Rect expected;
};

class GeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(GeometryTest, FollowsRequest) {
  const Rect opener{100, 50, 1280, 820};
  EXPECT_EQ(new_window_geometry(GetParam().request, opener), GetParam().expected);
}

// The request lists x, y, width and height. Position and size count as pairs: with x = 10 but no
// y, the opener's 100, 50 stays, while the complete size 300 by 200 is still used. Zero is a real
// coordinate here, so {0, 0} moves the window to the corner and does not mean "not given".
INSTANTIATE_TEST_SUITE_P(Cases, GeometryTest,
                         ::testing::Values(GeometryCase{{}, {100, 50, 1280, 820}},
                                           GeometryCase{{std::nullopt, std::nullopt, 820, 900}, {100, 50, 820, 900}},
                                           GeometryCase{{std::nullopt, std::nullopt, 820, std::nullopt},
                                                        {100, 50, 1280, 820}},
                                           GeometryCase{{10, 20, std::nullopt, std::nullopt}, {10, 20, 1280, 820}},
                                           GeometryCase{{10, std::nullopt, 300, 200}, {100, 50, 300, 200}},
                                           GeometryCase{{0, 0, 300, 200}, {0, 0, 300, 200}}));

struct ReportedCase {
  Rect reported;
  WindowRequest expected;
};

class ReportedTest : public ::testing::TestWithParam<ReportedCase> {};

TEST_P(ReportedTest, ReadsWhatThePageGave) {
  // The frame is 25 higher than the 820 of content. That difference is what tells "no size given"
  // (1280 by 845) from a page that asks for exactly the opener's content size.
  const Rect opener_frame{100, 50, 1280, 845};
  const auto r = webkitgtk::requested_window(GetParam().reported, opener_frame);
  const auto& e = GetParam().expected;
  EXPECT_EQ(r.x, e.x);
  EXPECT_EQ(r.y, e.y);
  EXPECT_EQ(r.width, e.width);
  EXPECT_EQ(r.height, e.height);
}

// Here a reported position of 0, 0 reads as "not given", unlike in new_window_geometry, where it
// has already been decided that a position was asked for. A size with a zero in it is dropped as a
// pair: {820, 0} leaves neither width nor height.
INSTANTIATE_TEST_SUITE_P(Cases, ReportedTest,
                         ::testing::Values(ReportedCase{{0, 0, 820, 900}, {std::nullopt, std::nullopt, 820, 900}},
                                           // no size given: WebKit reports the opener's whole frame, menu bar included
                                           ReportedCase{{100, 50, 1280, 845}, {100, 50, std::nullopt, std::nullopt}},
                                           ReportedCase{{0, 0, 0, 0}, {}}, ReportedCase{{0, 0, 820, 0}, {}},
                                           ReportedCase{{10, 20, 300, 200}, {10, 20, 300, 200}},
                                           // the opener's content size is a size of its own
                                           ReportedCase{{0, 0, 1280, 820}, {std::nullopt, std::nullopt, 1280, 820}}));

}  // namespace
}  // namespace norvelta::host
