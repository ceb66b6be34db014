// What the web view gives the pages: navigation decisions, dialogs, new
// windows, printing, downloads, hand-off to other programs, file chooser and
// camera/microphone.
#include <gtk/gtkunixprint.h>

#include <fstream>
#include <memory>

#include "core/host_policy.hh"
#include "gtk/app_state.hh"

namespace norvelta::shell {
namespace {

// gtk_widget_get_toplevel returns the topmost ancestor, which is the view itself while it sits in
// no window. The second test turns that case into null, as a null view does, so callers get either
// a real window or nullptr and must be ready for both.
GtkWindow* window_of(WebKitWebView* view) {
  GtkWidget* top = view ? gtk_widget_get_toplevel(GTK_WIDGET(view)) : nullptr;
  return top && gtk_widget_is_toplevel(top) ? GTK_WINDOW(top) : nullptr;
}

// The program's dialogs carry its name, never the window manager's "Unnamed Window".
void title_dialog(GtkWidget* dialog) { gtk_window_set_title(GTK_WINDOW(dialog), g_get_application_name()); }

// Returns at once: the dialog runs on the main loop and destroys itself on any response, closing
// it by the window frame included. Both texts go through "%s", so a percent sign in a file name or
// address is shown and not read as a format. A null parent is allowed and gives a dialog tied to
// no window.
void show_error(GtkWindow* parent, const std::string& title, const std::string& detail) {
  GtkWidget* dialog =
      gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE, "%s", title.c_str());
  title_dialog(dialog);
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", detail.c_str());
  g_signal_connect(dialog, "response",
                   gtk::callback(+[](GtkDialog* d, int, gpointer) { gtk_widget_destroy(GTK_WIDGET(d)); }), nullptr);
  gtk_widget_show(dialog);
}

// ---- decide_navigation ----

gboolean decide_navigation(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                           AppState* app) {
  // A response decision is about content that has begun to arrive, so the media type is known here
  // and the address was already decided. FALSE leaves the decision to WebKit's default handling.
  // The other two decision types, navigation and new window, share one class, which is why the
  // cast further down covers both.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
    const char* mime = webkit_uri_response_get_mime_type(response);
    if (host::save_response_as_download(app->is_page_view(view), webkit_uri_response_get_uri(response),
                                        mime ? mime : "",
                                        webkit_response_policy_decision_is_mime_type_supported(response_decision))) {
      webkit_policy_decision_download(decision);
      return TRUE;
    }
    return FALSE;
  }
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Each branch must settle the decision with use, ignore or download, because the TRUE at the end
  // tells WebKit that it was handled. An address for another program is handed off and also
  // ignored here, so the view stays on its page.
  switch (host::classify_url(uri ? uri : "")) {
    case host::UrlAction::show:
      webkit_policy_decision_use(decision);
      break;
    case host::UrlAction::open_in_browser:
    case host::UrlAction::open_in_mail:
      hand_off_url(window_of(view), uri);
      webkit_policy_decision_ignore(decision);
      break;
    case host::UrlAction::save:
      webkit_policy_decision_download(decision);
      break;
    case host::UrlAction::refuse:
      webkit_policy_decision_ignore(decision);
      break;
  }
  return TRUE;
}

// ---- show_page_dialog ----

void on_page_dialog_response(GtkDialog* dialog, int response, WebKitScriptDialog* script_dialog) {
  // Whatever is not the OK button counts as a refusal, including Escape and closing the dialog by
  // its frame, which arrive as other response codes.
  const bool ok = response == GTK_RESPONSE_OK;
  switch (webkit_script_dialog_get_dialog_type(script_dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(script_dialog, ok);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      if (ok) {  // Cancel leaves the text unset, which the page sees as null
        auto* entry = GTK_ENTRY(g_object_get_data(G_OBJECT(dialog), "norvelta-entry"));
        // The entry was attached to the dialog by show_page_dialog for prompts only, so it may be
        // fetched in this case alone. Its text belongs to the entry and has to be handed over
        // before the dialog is destroyed below.
        webkit_script_dialog_prompt_set_text(script_dialog, gtk_entry_get_text(entry));
      }
      break;
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      break;
  }
  // The page's script waits until the dialog is closed, so this must happen for each type and
  // after the answer was set. The unref gives back the reference show_page_dialog took.
  webkit_script_dialog_close(script_dialog);
  webkit_script_dialog_unref(script_dialog);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Replaces WebKit's dialog for alert, confirm, prompt and leaving a page. It does not wait for the
// user: it shows the dialog and returns TRUE, and on_page_dialog_response later passes the answer
// to the page.
gboolean show_page_dialog(WebKitWebView* view, WebKitScriptDialog* script_dialog, AppState*) {
  // WebDriver's alert commands reach only WebKit's own GTK dialog: a driven view keeps it.
  if (webkit_web_view_is_controlled_by_automation(view)) return FALSE;
  const auto type = webkit_script_dialog_get_dialog_type(script_dialog);
  GtkWidget* dialog = gtk_message_dialog_new(
      window_of(view), GTK_DIALOG_MODAL, type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
      GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(script_dialog));
  title_dialog(dialog);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT) gtk_dialog_add_button(GTK_DIALOG(dialog), "_Abbrechen", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    GtkWidget* entry = gtk_entry_new();
    const char* initial = webkit_script_dialog_prompt_get_default_text(script_dialog);
    gtk_entry_set_text(GTK_ENTRY(entry), initial ? initial : "");
    // Enter in the text field triggers the default response, which was set to OK above.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_box_pack_end(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))), entry, FALSE, FALSE, 0);
    gtk_widget_show(entry);
    g_object_set_data(G_OBJECT(dialog), "norvelta-entry", entry);
  }
  // WebKit drops its own reference once this handler returns, while the answer comes later. The
  // extra reference keeps the script dialog open and valid until on_page_dialog_response closes
  // and releases it.
  webkit_script_dialog_ref(script_dialog);
  g_signal_connect(dialog, "response", gtk::callback(on_page_dialog_response), script_dialog);
  gtk_widget_show(dialog);
  return TRUE;
}

// ---- open_page_window ----

void bind_title_to_page(AppState& app, WebKitWebView* view, GtkWindow* window);

// Carries what open_page_window knows at window.open over to show_page_window, which runs later,
// when WebKit reports the view ready. The frame is measured at the start, so moving or closing the
// opener in between does not matter.
struct PendingWindow {
  AppState* app;
  host::Rect opener_frame;  // position and whole size, menu bar included, at window.open
};

// Second half of opening a page window. The size, position and resizability the page asked for are
// settled when "ready-to-show" comes, so the window is built here and not in open_page_window.
void show_page_window(WebKitWebView* view, PendingWindow* pending) {
  AppState& app = *pending->app;
  const auto& frame = pending->opener_frame;
  // The menu bar is taken off the height because make_window takes a content size. With the
  // fallback frame of 800 by 600 + menubar_height, the content comes out as 800 by 600.
  const host::Rect opener_content{frame.x, frame.y, frame.width, frame.height - app.menubar_height};
  WebKitWindowProperties* props = webkit_web_view_get_window_properties(view);
  GdkRectangle asked{};
  webkit_window_properties_get_geometry(props, &asked);
  const auto request =
      host::webkitgtk::requested_window({asked.x, asked.y, asked.width, asked.height}, pending->opener_frame);
  const auto rect = host::new_window_geometry(request, opener_content);
  // Set by open_page_window when the address has a document name; null for other pages. It decides
  // both the first title and whether the title follows the page.
  const char* document = static_cast<const char*>(g_object_get_data(G_OBJECT(view), "norvelta-document"));
  GtkWindow* window = make_window(app, view, document ? document : std::string(app.context.config.product_name),
                                  rect.width, rect.height);
  track_page_window(app, window);
  gtk_window_move(window, rect.x, rect.y);
  gtk_window_set_resizable(window, webkit_window_properties_get_resizable(props));
  // A document shown from an object URL keeps its name (the PDF viewer shows no title of its
  // own). Other windows take the page's title once it has one; the program's name until then
  // (never the window manager's "Unnamed Window").
  if (!document) {
    bind_title_to_page(app, view, window);
  }
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_present(window);
}

// The binding runs one way, from view to window. SYNC_CREATE applies it at once, so the window has
// a name before the page's first title arrives, and a null or empty title falls back to the
// product name. GLib drops the binding when either object goes away; `app` is passed as a bare
// pointer and has to outlive both.
void bind_title_to_page(AppState& app, WebKitWebView* view, GtkWindow* window) {
  g_object_bind_property_full(
      view, "title", window, "title", G_BINDING_SYNC_CREATE,
      +[](GBinding*, const GValue* from, GValue* to, gpointer data) -> gboolean {
        const char* title = g_value_get_string(from);
        const std::string name(static_cast<AppState*>(data)->context.config.product_name);
        g_value_set_string(to, title && *title ? title : name.c_str());
        return TRUE;
      },
      nullptr, &app, nullptr);
}

// A page closing itself takes its window along, and the view inside goes with it. A view that has
// not been put into a window yet gives null and nothing is destroyed.
void on_page_view_close(WebKitWebView* view, gpointer) {
  if (GtkWindow* window = window_of(view)) gtk_widget_destroy(GTK_WIDGET(window));
}

// First half of opening a page window: WebKit loads the address into the view returned here, and
// nullptr means that no window opens. The window itself follows in show_page_window.
GtkWidget* open_page_window(WebKitWebView* opener, WebKitNavigationAction* action, AppState* app) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string address = uri ? uri : "";
  // Addresses meant for other programs, refused or to be saved are sorted out before a view
  // exists, so no empty window appears for them. An empty address passes: a script may open a
  // blank window and fill it afterwards.
  if (!address.empty()) {
    const auto what = host::classify_url(address);
    if (what == host::UrlAction::open_in_browser || what == host::UrlAction::open_in_mail) {
      hand_off_url(window_of(opener), address.c_str());
      return nullptr;
    }
    if (what == host::UrlAction::refuse || what == host::UrlAction::save) return nullptr;
  }
  WebKitWebView* view = create_web_view(*app, opener);
  // The name is stored on the view because two later steps need it: show_page_window for the title
  // and download_name for the file name. The view owns the copy and frees it with g_free.
  if (const auto name = host::document_name(address)) {
    g_object_set_data_full(G_OBJECT(view), "norvelta-document", g_strdup(name->c_str()), g_free);
  }
  GtkWindow* opener_window = window_of(opener);
  // Used when the opener sits in no window. The menu bar's height is added so that the frame means
  // the same as a measured one, the whole window; show_page_window subtracts it again.
  host::Rect frame{0, 0, 800, 600 + app->menubar_height};
  if (opener_window) {
    gtk_window_get_position(opener_window, &frame.x, &frame.y);
    gtk_window_get_size(opener_window, &frame.width, &frame.height);
  }
  auto pending = std::make_unique<PendingWindow>(PendingWindow{app, frame});
  // The signal closure owns the pending window data from here on.
  g_signal_connect_data(
      view, "ready-to-show", gtk::callback(show_page_window), pending.release(),
      [](gpointer p, GClosure*) { delete static_cast<PendingWindow*>(p); }, G_CONNECT_DEFAULT);
  g_signal_connect(view, "close", gtk::callback(on_page_view_close), nullptr);
  return GTK_WIDGET(view);
}

// ---- print_page ----

// WebKit's print dialog carries GTK's default title ("Print") and WebKit offers no way to give it
// another: while the dialog runs, a hook titles the print dialog as it is shown. Remove when
// WebKitPrintOperation takes a title for its dialog.
namespace untitled_print_dialog {
// The hook lives exactly as long as this object. GLib holds `this` as the hook's data, so the
// object must stay at its address, hence no copying. The members are initialised in the order of
// their declaration, title_, signal_, hook_, and hook_ needs signal_, so that order must be kept.
class TitleWhileRunning {
 public:
  explicit TitleWhileRunning(std::string title)
      : title_(std::move(title)),
        signal_(g_signal_lookup("show", GTK_TYPE_WIDGET)),
        hook_(g_signal_add_emission_hook(signal_, 0, &on_show, this, nullptr)) {}
  ~TitleWhileRunning() { g_signal_remove_emission_hook(signal_, hook_); }
  TitleWhileRunning(const TitleWhileRunning&) = delete;
  TitleWhileRunning& operator=(const TitleWhileRunning&) = delete;

 private:
  // An emission hook sees "show" for every widget in the program, not just for the dialog, so the
  // type test is what keeps other windows' titles untouched. The first parameter of a signal is
  // the object that emits it.
  static gboolean on_show(GSignalInvocationHint*, guint, const GValue* params, gpointer data) {
    auto* widget = g_value_get_object(&params[0]);
    if (GTK_IS_PRINT_UNIX_DIALOG(widget)) {
      gtk_window_set_title(GTK_WINDOW(widget), static_cast<TitleWhileRunning*>(data)->title_.c_str());
    }
    return TRUE;  // stays until the destructor removes it
  }

  std::string title_;
  guint signal_;
  gulong hook_;
};
}  // namespace untitled_print_dialog

// The dialog names what it prints: the window's title, which is the document's.
gboolean print_page(WebKitWebView* view, WebKitPrintOperation* operation, AppState* app) {
  GtkWindow* window = window_of(view);
  const char* title = window ? gtk_window_get_title(window) : nullptr;
  // Must be a named variable: running the dialog blocks in a nested main loop, and the hook has to
  // be in place during all of it. A temporary would be destroyed, and the hook removed, before the
  // dialog is shown.
  const untitled_print_dialog::TitleWhileRunning titled(
      host::print_dialog_title(title ? title : "", app->context.config.product_name));
  webkit_print_operation_run_dialog(operation, window);
  // TRUE tells WebKit that printing was dealt with; otherwise it would go on to show a print
  // dialog of its own.
  return TRUE;
}

// ---- show_open_panel ----

void on_open_panel_response(GtkDialog* dialog, int response, WebKitFileChooserRequest* request) {
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
    // The array borrows the strings from `files` and ends in a null pointer, as WebKit expects.
    // The list is therefore freed after the request has received the names, not before.
    std::vector<const char*> names;
    for (GSList* f = files; f; f = f->next) names.push_back(static_cast<const char*>(f->data));
    names.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, names.data());
    g_slist_free_full(files, g_free);
  } else {
    // Taken for the cancel button and for closing the dialog alike. The request needs an answer in
    // either case, or the page's file input would be left waiting.
    webkit_file_chooser_request_cancel(request);
  }
  g_object_unref(request);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// A file's media type as its name says (the system's type table knows "BESTAND.CSV" too).
gboolean has_accepted_type(const GtkFileFilterInfo* info, gpointer mime_types) {
  // The guess uses the name alone, with no file content passed, so listing a large folder does not
  // open its files. A file without a display name or without a known media type is filtered out,
  // and remains reachable under the second filter.
  if (!info->display_name) return FALSE;
  gtk::GCharPtr type(g_content_type_guess(info->display_name, nullptr, 0, nullptr));
  gtk::GCharPtr mime(g_content_type_get_mime_type(type.get()));
  return mime && host::mime_type_accepted(*static_cast<std::vector<std::string>*>(mime_types), mime.get());
}

// The accepted files first and all files second: the accepted types guide the choice but do not
// limit it; the page checks what it gets. WebKitGTK hands over the media types of the accept
// attribute, not its file extensions.
void offer_filters(GtkFileChooser* chooser, WebKitFileChooserRequest* request) {
  std::vector<std::string> mime_types;
  // WebKit returns null when the page's input names no types, and a null-terminated array
  // otherwise. In the first case the list stays empty.
  if (const gchar* const* types = webkit_file_chooser_request_get_mime_types(request)) {
    for (; *types; ++types) mime_types.emplace_back(*types);
  }
  const auto wanted = host::accepted_files_filter(mime_types);
  if (!wanted) return;
  GtkFileFilter* accepted = gtk_file_filter_new();
  gtk_file_filter_set_name(accepted, wanted->name.c_str());
  // The filter calls has_accepted_type long after this function has returned, so it gets its own
  // heap copy of the types, which the last argument deletes together with the filter.
  gtk_file_filter_add_custom(accepted, GTK_FILE_FILTER_DISPLAY_NAME, has_accepted_type,
                             new std::vector<std::string>(wanted->mime_types),
                             [](gpointer types) { delete static_cast<std::vector<std::string>*>(types); });
  GtkFileFilter* all = gtk_file_filter_new();
  gtk_file_filter_set_name(all, "Alle Dateien");
  gtk_file_filter_add_pattern(all, "*");
  gtk_file_chooser_add_filter(chooser, accepted);
  gtk_file_chooser_add_filter(chooser, all);
  // Adding a filter does not select it; this makes the accepted files the view the dialog starts
  // with.
  gtk_file_chooser_set_filter(chooser, accepted);
}

// Opens where the program saves, not on GTK's recently used files.
gboolean show_open_panel(WebKitWebView* view, WebKitFileChooserRequest* request, AppState* app) {
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new("Datei öffnen", window_of(view), GTK_FILE_CHOOSER_ACTION_OPEN, "_Abbrechen",
                                  GTK_RESPONSE_CANCEL, "Ö_ffnen", GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  // The downloads folder may not exist before the first save, as reserve_download_path creates it
  // on demand. So the choice also gets the home folder and a test for whether a folder is there.
  const auto folder = host::open_panel_folder(app->downloads_dir(), g_get_home_dir(), [](const std::string& dir) {
    return g_file_test(dir.c_str(), G_FILE_TEST_IS_DIR) == TRUE;
  });
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
  offer_filters(GTK_FILE_CHOOSER(dialog), request);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog),
                                       webkit_file_chooser_request_get_select_multiple(request));
  // The answer comes after this handler has returned, so the request is kept alive until
  // on_open_panel_response releases it.
  g_object_ref(request);
  g_signal_connect(dialog, "response", gtk::callback(on_open_panel_response), request);
  gtk_widget_show(dialog);
  return TRUE;
}

// ---- grant_media_capture ----

gboolean grant_media_capture(WebKitWebView* view, WebKitPermissionRequest* request, AppState*) {
  // Two requests belong to capture: using a camera or microphone, and listing the devices. Both
  // are answered below by the same rule, so a page that may capture can also offer a choice of
  // devices.
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) && !WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    return FALSE;  // WebKit's default: refused
  }
  // The address is that of the page in the view at the time of the request. The program's own
  // pages are allowed; other addresses, and a view that has no address yet, are denied.
  const char* uri = webkit_web_view_get_uri(view);
  if (uri && host::is_asset_origin(uri)) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

// ---- save_download ----

// A view that may close while its download is written: the pointer turns null then.
class WeakView {
 public:
  // GLib stores the address of view_ and writes null there when the view goes. So the object must
  // not move or be copied while registered, and the destructor has to unregister, or GLib would
  // later write into freed memory. A null view is allowed and registers nothing.
  WeakView(WebKitWebView* view) : view_(view) {
    if (view_) g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
  ~WeakView() {
    if (view_) g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
  WeakView(const WeakView&) = delete;
  WeakView& operator=(const WeakView&) = delete;
  WebKitWebView* get() const { return view_; }

 private:
  WebKitWebView* view_;
};

// The state of one asset download, which the shell writes itself. An empty `error` means success
// so far; `path` is the name reserved in downloads_in_flight.
struct DownloadJob {
  AppState* app;
  std::string uri;
  std::string path;
  std::string error;
  WeakView view;
};

// Picks a free name in the Downloads folder and reserves it until the download ends.
std::string reserve_download_path(AppState& app, const char* suggested, std::string& error) {
  const std::string dir = app.downloads_dir();
  if (g_mkdir_with_parents(dir.c_str(), 0755) != 0) {
    error = std::string("Der Ordner ") + dir + " konnte nicht angelegt werden: " + g_strerror(errno);
    // An empty path is the sign of failure, with the reason left in `error`; nothing has been
    // reserved then.
    return {};
  }
  const auto name = host::choose_download_name(
      host::sanitize_download_name(suggested ? suggested : ""), [&](const std::string& candidate) {
        gtk::GCharPtr p(g_build_filename(dir.c_str(), candidate.c_str(), nullptr));
        // A name is taken if the file exists or if a running download has chosen it. The second
        // test covers the time before the file is on disk: if "a.pdf" was just reserved and not
        // yet written, a second download of "a.pdf" must still get another name.
        return app.downloads_in_flight.contains(p.get()) || g_file_test(p.get(), G_FILE_TEST_EXISTS);
      });
  gtk::GCharPtr path(g_build_filename(dir.c_str(), name.c_str(), nullptr));
  // The full path is the key, and the same string has to be erased when the download ends, whether
  // well or badly. on_download_finished does so for WebKit's downloads, the callback in
  // save_asset_download for assets.
  app.downloads_in_flight.insert(path.get());
  return path.get();
}

// What the PDF viewer saves is the document its window shows: it takes the document's name
// rather than the viewer's "document.pdf".
const char* download_name(WebKitDownload* download, const char* suggested) {
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  WebKitWebView* view = webkit_download_get_web_view(download);
  // The document's name applies only if the download's address is of the kind to be saved. An
  // ordinary link followed from the same window keeps WebKit's suggestion. The result is borrowed
  // from the view or the caller, so it is for immediate use.
  if (view && uri && host::classify_url(uri) == host::UrlAction::save) {
    if (const char* document = static_cast<const char*>(g_object_get_data(G_OBJECT(view), "norvelta-document"))) {
      return document;
    }
  }
  return suggested;
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested_by_webkit, AppState* app) {
  const char* suggested = download_name(download, suggested_by_webkit);
  std::string error;
  const auto path = reserve_download_path(*app, suggested, error);
  if (path.empty()) {
    show_error(window_of(webkit_download_get_web_view(download)),
               "Download fehlgeschlagen: " + std::string(suggested ? suggested : ""), error);
    // Cancelling makes WebKit report a failure "cancelled by user", which on_download_failed
    // passes over silently, so the user sees this one message. No path was attached, so
    // on_download_finished has nothing to release.
    webkit_download_cancel(download);
    return TRUE;
  }
  // The name was free when it was reserved, but another program may create the file since then.
  // The download then fails instead of replacing that file.
  webkit_download_set_allow_overwrite(download, FALSE);
  gtk::compat::set_download_destination(download, path.c_str());
  // Read back by on_download_failed for the message and by on_download_finished to release the
  // reservation.
  g_object_set_data_full(G_OBJECT(download), "norvelta-path", g_strdup(path.c_str()), g_free);
  return TRUE;
}

void on_download_failed(WebKitDownload* download, GError* error, AppState*) {
  // Set before the early return below, so that a cancelled download is marked too. Without the
  // mark, on_download_finished would announce the file as saved.
  g_object_set_data(G_OBJECT(download), "norvelta-failed", GINT_TO_POINTER(1));
  if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) return;
  const char* path = static_cast<const char*>(g_object_get_data(G_OBJECT(download), "norvelta-path"));
  // A download can fail before a destination was chosen. Then there is no path and the last part
  // of the address serves as the name.
  gtk::GCharPtr name(
      g_path_get_basename(path ? path : webkit_uri_request_get_uri(webkit_download_get_request(download))));
  show_error(window_of(webkit_download_get_web_view(download)), std::string("Download fehlgeschlagen: ") + name.get(),
             error->message);
}

// The window that asked for a download, or the main window when that one is gone.
GtkWindow* notice_window(AppState& app, WebKitWebView* view) {
  GtkWindow* window = window_of(view);
  return window ? window : app.main_window.get();
}

// For "/home/u/Downloads/a.pdf" the notice names „a.pdf“ and gives "/home/u/Downloads" as the
// folder. The name is the one really used, which may differ from the one suggested.
void tell_saved(AppState& app, WebKitWebView* view, const std::string& path) {
  gtk::GCharPtr name(g_path_get_basename(path.c_str()));
  gtk::GCharPtr folder(g_path_get_dirname(path.c_str()));
  show_notice(notice_window(app, view),
              std::string("\u201E") + name.get() + "\u201C wurde gespeichert.\nOrdner: " + folder.get());
}

// WebKit reports "finished" after "failed" too.
void on_download_finished(WebKitDownload* download, AppState* app) {
  const char* path = static_cast<const char*>(g_object_get_data(G_OBJECT(download), "norvelta-path"));
  // No path means that no destination was set, so there is neither a reservation to release nor a
  // file to announce.
  if (!path) return;
  // Runs after a failure as well, so the name becomes available again.
  app->downloads_in_flight.erase(path);
  if (!g_object_get_data(G_OBJECT(download), "norvelta-failed")) {
    tell_saved(*app, webkit_download_get_web_view(download), path);
  }
}

void write_asset_download(DownloadJob& job, assets::AssetAnswer&& answer) {
  if (answer.status == 404) {
    job.error = "Diese Datei ist in diesem Programm nicht verfügbar. Es wurde nichts gespeichert.";
  } else if (answer.status != 200) {
    job.error = "Die Datei ist im Programm beschädigt. Es wurde nichts gespeichert.";
  } else {
    std::ofstream out(job.path, std::ios::binary | std::ios::trunc);
    out.write(answer.body.data(), static_cast<std::streamsize>(answer.body.size()));
    // A failed open shows up here too: writing to a stream that did not open leaves it in a failed
    // state.
    if (!out) job.error = "Die Datei konnte nicht geschrieben werden.";
  }
}

// WebKit cannot download from the custom scheme itself: the shell writes those
// files from the table.
void save_asset_download(AppState& app, WebKitWebView* view, const std::string& uri) {
  // Cuts the query and fragment first, so that a slash inside them is not taken for the last one
  // of the path. ".../docs/a%20b.pdf?x=1/2" becomes ".../docs/a%20b.pdf", and "a%20b.pdf" goes to
  // decode_url_path. Without "?" or "#" the search gives npos and the whole address is kept.
  const auto path_part = uri.substr(0, uri.find_first_of("?#"));
  const auto name = assets::decode_url_path(path_part.substr(path_part.rfind('/') + 1));
  // Shared because the callback below keeps the job alive after this function has returned.
  // Creating it on the heap also gives its WeakView a fixed address.
  auto job = std::make_shared<DownloadJob>(&app, uri, std::string{}, std::string{}, view);
  job->path = reserve_download_path(app, name.c_str(), job->error);
  if (job->path.empty()) {
    show_error(notice_window(app, view), "Download fehlgeschlagen: " + name, job->error);
    return;
  }
  answer_asset_async(*app.context.assets, uri, [job, name](assets::AssetAnswer&& answer) {
    write_asset_download(*job, std::move(answer));
    // Released before either message and for both results, so that a failed save does not block
    // the name.
    job->app->downloads_in_flight.erase(job->path);
    if (job->error.empty()) {
      tell_saved(*job->app, job->view.get(), job->path);
    } else {
      show_error(notice_window(*job->app, job->view.get()), "Download fehlgeschlagen: " + name, job->error);
    }
  });
}

// Every download of every view: assets from the table, the rest by WebKit into the Downloads
// folder under a free name.
void save_download(WebKitWebContext*, WebKitDownload* download, AppState* app) {
  const std::string uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  if (uri.starts_with(assets::kOrigin)) {
    // Cancelled before any handler is connected, so this cancellation reaches neither
    // on_download_failed nor on_download_finished. The view and the address are read first and
    // then carry the download on.
    WebKitWebView* view = webkit_download_get_web_view(download);
    webkit_download_cancel(download);
    save_asset_download(*app, view, uri);
    return;
  }
  g_signal_connect(download, "decide-destination", gtk::callback(on_decide_destination), app);
  g_signal_connect(download, "failed", gtk::callback(on_download_failed), app);
  g_signal_connect(download, "finished", gtk::callback(on_download_finished), app);
}

}  // namespace

// Opens the address with the program the desktop has set for its kind. The launch context comes
// from the parent's display, or from the default display without a parent. Failure is told in a
// dialog and not returned to the caller.
void hand_off_url(GtkWindow* parent, const char* uri) {
  gtk::GObjectPtr<GdkAppLaunchContext> launch(gdk_display_get_app_launch_context(
      parent ? gtk_widget_get_display(GTK_WIDGET(parent)) : gdk_display_get_default()));
  GError* raw = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, G_APP_LAUNCH_CONTEXT(launch.get()), &raw)) {
    // The system's reason is English and names MIME types: the program says it in its own words.
    gtk::GErrorPtr error(raw);
    // The address is classified again merely to choose between the mail text and the browser text.
    const bool mail = host::classify_url(uri) == host::UrlAction::open_in_mail;
    show_error(parent, mail ? "Kein E-Mail-Programm eingerichtet" : "Kein Browser eingerichtet",
               mail ? "Auf diesem Rechner ist kein Programm für E-Mails eingerichtet. Richten Sie eines ein "
                      "oder schreiben Sie die Nachricht in Ihrem gewohnten E-Mail-Postfach."
                    : "Auf diesem Rechner ist kein Programm für Internetadressen eingerichtet. Öffnen Sie die "
                      "Adresse bitte in Ihrem Browser.");
  }
}

// Has to run once for each view, page windows included, before the view loads anything, or its
// first navigation would pass undecided. The handlers keep a bare pointer to `app`, which must
// outlive the view.
void connect_host_facilities(AppState& app, WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", gtk::callback(decide_navigation), &app);
  g_signal_connect(view, "script-dialog", gtk::callback(show_page_dialog), &app);
  g_signal_connect(view, "create", gtk::callback(open_page_window), &app);
  g_signal_connect(view, "print", gtk::callback(print_page), &app);
  g_signal_connect(view, "run-file-chooser", gtk::callback(show_open_panel), &app);
  g_signal_connect(view, "permission-request", gtk::callback(grant_media_capture), &app);
}

// Connected to the context, not to a view, so one connection covers the downloads of all its
// views. It needs web_context to be set, and a second call would make save_download run twice for
// each download.
void connect_downloads(AppState& app) {
  g_signal_connect(app.web_context.get(), "download-started", gtk::callback(save_download), &app);
}

}  // namespace norvelta::shell
