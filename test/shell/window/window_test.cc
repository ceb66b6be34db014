// The shell in a real window under Xvfb, around the fixture export.
#include <glib/gstdio.h>
#include <gtk/gtkunixprint.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/chrome_theme.hh"
#include "harness.hh"

namespace norvelta::testing {
namespace {

using Window = ShellFixture;

TEST_F(Window, OpensCentredWithTitleContentSizeAndMinimum) {
  GtkWindow* window = app_->main_window();
  EXPECT_STREQ(gtk_window_get_title(window), "Norvelta \u2013 Lager & Inventur");
  // The inner size is the page's own, without the menu bar and the window frame.
  EXPECT_EQ(js("return [innerWidth, innerHeight]"), "[1280,820]");
  int x = 0, y = 0, w = 0, h = 0;
  gtk_window_get_position(window, &x, &y);
  gtk_window_get_size(window, &w, &h);
  GdkRectangle screen{};
  gdk_monitor_get_geometry(gdk_display_get_primary_monitor(gdk_display_get_default()), &screen);
  // Half of what the window leaves free: for a width of 1280 on a screen of 1920 the expected x is
  // 320. The tolerance of 2 takes up rounding.
  EXPECT_NEAR(x, (screen.width - w) / 2, 2);
  EXPECT_NEAR(y, (screen.height - h) / 2, 2);

  // Asks for less than the minimum. The page must end at 900 by 600 or more, yet narrower than
  // 1280, which shows that the resize took place and was held at a limit.
  gtk_window_resize(window, 400, 300);
  const char* shrunk = "return [innerWidth >= 900, innerHeight >= 600, innerWidth < 1280]";
  // The outcome of the wait is not tested here: the line below asks again, so that a failure
  // prints the values.
  spin_until([&] { return js(shrunk) == "[true,true,true]"; });
  EXPECT_EQ(js(shrunk), "[true,true,true]");
}

TEST_F(Window, ServesTheOriginWithTypesStatusesAndHeaders) {
  // One script makes all requests and returns them as one array, so the expected text below lists
  // the values in the order of the return statement.
  const auto result = js(R"(
    const api = await fetch('/api/sync', {method: 'POST', body: '{}'});
    const ai = await fetch('/api/ai?x=1', {method: 'POST'});
    const home = await fetch('/api');
    const txt = await fetch('/dashboard.txt?_rsc=1');
    const seg = await fetch('/dashboard/__next.dashboard.txt?_rsc=2');
    const head = await fetch('/artikel', {method: 'HEAD'});
    const svg = await fetch('/icon.svg');
    return [location.origin, isSecureContext, typeof crypto.subtle.digest,
            api.status, api.headers.get('access-control-allow-origin'), (await api.text()).length, ai.status,
            home.status, home.headers.get('content-type'),
            txt.status, txt.headers.get('content-type'), seg.headers.get('content-type'),
            head.status, head.headers.get('content-type'), svg.headers.get('content-type'),
            txt.headers.get('access-control-allow-origin')];
  )");
  // The POSTs under /api/ get 404 with an empty body, while /api itself is a page with 200. The
  // query after .txt does not hinder the lookup, and /artikel is found without its .html ending.
  EXPECT_EQ(result, R"(["norvelta://localhost",true,"function",404,"norvelta://localhost",0,404,200,"text/html",)"
                    R"(200,"text/plain","text/plain",200,"text/html","image/svg+xml","norvelta://localhost"])");
}

TEST_F(Window, InAppLinkTakesPayloadWithoutFullLoad) {
  // The fixture router falls back to a full load unless the payload comes as text/plain.
  js("window.marker = 'same page'; document.getElementById('to-artikel').click()");
  // The router changes the path after the click has returned, so the path is polled before the
  // heading is read.
  ASSERT_TRUE(spin_until([&] { return js("return location.pathname") == "\"/artikel\""; }));
  EXPECT_EQ(js("return [window.marker, document.querySelector('h1').textContent]"), R"(["same page","Artikel"])");
}

// The confirm answers are booleans. A prompt tells three cases apart: the emptied entry gives "",
// the untouched one the proposed 'Regal A', and Cancel gives null. The 1 after the alert shows
// that the script goes on once the dialog is closed.
TEST_F(Window, PageDialogsAnswerAsTheUserChose) {
  EXPECT_EQ(answer_dialog(view(), "return confirm('Artikel löschen?')", GTK_RESPONSE_CANCEL), "false");
  EXPECT_EQ(answer_dialog(view(), "return confirm('Artikel löschen?')", GTK_RESPONSE_OK), "true");
  EXPECT_EQ(answer_dialog(view(), "return prompt('Neuer Name', 'Regal A')", GTK_RESPONSE_OK, ""), "\"\"");
  EXPECT_EQ(answer_dialog(view(), "return prompt('Neuer Name', 'Regal A')", GTK_RESPONSE_OK), "\"Regal A\"");
  EXPECT_EQ(answer_dialog(view(), "return prompt('Neuer Name')", GTK_RESPONSE_CANCEL), "null");
  EXPECT_EQ(answer_dialog(view(), "alert('Gespeichert'); return 1", GTK_RESPONSE_OK), "1");
}

TEST_F(Window, DownloadsGetNumberedNamesAndAssetPackagesAreWritten) {
  const auto dir = app_->downloads_dir();
  // Each run makes a new link and a new blob under the same file name, so the numbers can come
  // only from the names already taken in the folder.
  const char* save = R"(
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob(['Nr;Name\n1;Schraube\n'], {type: 'text/csv'}));
    a.download = 'Bestand.csv';
    document.body.appendChild(a);
    a.click();
  )";
  js(save);
  // Each file is awaited before the next save starts, so it is settled which names are taken:
  // none, then Bestand.csv, then that and (1).
  ASSERT_TRUE(file_appears(dir + "/Bestand.csv"));
  js(save);
  ASSERT_TRUE(file_appears(dir + "/Bestand (1).csv"));
  js(save);
  ASSERT_TRUE(file_appears(dir + "/Bestand (2).csv"));
  // The name appears before the content is sure to be complete, so the newest file is polled.
  ASSERT_TRUE(spin_until([&] { return read_text(dir + "/Bestand (2).csv") == "Nr;Name\n1;Schraube\n"; }));
  // The first file still holds its content, so the later saves did not write over it.
  EXPECT_EQ(read_text(dir + "/Bestand.csv"), "Nr;Name\n1;Schraube\n");

  // With an empty download attribute the name comes from the last part of the address.
  js(R"(
    const a = document.createElement('a');
    a.href = '/downloads/Norvelta-Setup.exe';
    a.download = '';
    document.body.appendChild(a);
    a.click();
  )");
  ASSERT_TRUE(file_appears(dir + "/Norvelta-Setup.exe"));
  // Windows programs begin with MZ; a page delivered under the package's name would not.
  EXPECT_TRUE(spin_until([&] { return read_text(dir + "/Norvelta-Setup.exe").starts_with("MZ"); }));
}

TEST_F(Window, FailedDownloadShowsAnErrorNamingTheFile) {
  // A plain file where the Downloads folder should be: the folder cannot be made.
  ASSERT_TRUE(g_file_set_contents(app_->downloads_dir().c_str(), "", 0, nullptr));
  js(R"(
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob(['x']));
    a.download = 'Inventur.pdf';
    document.body.appendChild(a);
    a.click();
  )");
  GtkMessageDialog* dialog = nullptr;
  // The lambda stores the dialog while it tests for it, so the pointer is set once the wait
  // succeeds.
  ASSERT_TRUE(spin_until([&] { return (dialog = find_dialog()) != nullptr; }));
  gchar* text = nullptr;
  g_object_get(dialog, "text", &text, nullptr);
  EXPECT_STREQ(text, "Download fehlgeschlagen: Inventur.pdf");
  g_free(text);
  // A modal dialog keeps the window behind it from taking input until the message is answered.
  EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
}

TEST_F(Window, MailtoReachesTheMailProgramAndThePageStays) {
  // Text that exists only in the live page: a reload would lose it, so it shows at the end that
  // the page stayed.
  js("document.body.insertAdjacentHTML('beforeend', '<input id=keep value=Entwurf>')");
  js("location.href = 'mailto:einkauf@example.de?subject=Bestellung&body=Hallo'");
  const auto handoff = home_path("mail-handoff.txt");
  // The mail program is a process of its own, so its file is awaited until it holds something.
  ASSERT_TRUE(spin_until([&] { return !read_text(handoff).empty(); }));
  // The address must arrive whole. A command line read by a shell would cut it at the &.
  EXPECT_EQ(read_text(handoff), "mailto:einkauf@example.de?subject=Bestellung&body=Hallo");
  EXPECT_EQ(js("return [location.pathname, document.getElementById('keep').value]"),
            R"(["/dashboard.html","Entwurf"])");
}

// Without a mail program the user reads the program's German words only, not the system's reason.
TEST_F(Window, MailtoWithoutMailProgramSaysSoInGerman) {
  gchar* choice = g_build_filename(g_get_user_config_dir(), "mimeapps.list", nullptr);
  gchar* program = g_build_filename(g_get_user_data_dir(), "applications", "fake-mail.desktop", nullptr);
  // Both removals must succeed, so the case needs an environment that has the association and the
  // program's entry. Where they were missing from the start, it fails here instead of testing
  // something else.
  ASSERT_EQ(g_remove(choice), 0);
  ASSERT_EQ(g_remove(program), 0);
  g_free(choice);
  g_free(program);
  js("location.href = 'mailto:einkauf@example.de?subject=Bestellung'");
  GtkMessageDialog* dialog = nullptr;
  ASSERT_TRUE(spin_until([&] { return (dialog = find_dialog()) != nullptr; }));
  gchar* text = nullptr;
  gchar* detail = nullptr;
  g_object_get(dialog, "text", &text, "secondary-text", &detail, nullptr);
  // The title and the detail are compared in full, so that a system error text appended to either
  // would be noticed.
  EXPECT_STREQ(text, "Kein E-Mail-Programm eingerichtet");
  EXPECT_STREQ(detail,
               "Auf diesem Rechner ist kein Programm f\u00fcr E-Mails eingerichtet. Richten Sie eines ein oder "
               "schreiben Sie die Nachricht in Ihrem gewohnten E-Mail-Postfach.");
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Norvelta");
  g_free(text);
  g_free(detail);
  // No program was called. This holds only in a home folder where no other case has left the file.
  EXPECT_FALSE(g_file_test(home_path("mail-handoff.txt").c_str(), G_FILE_TEST_EXISTS));
  EXPECT_EQ(js("return location.pathname"), R"("/dashboard.html")");
}

TEST_F(Window, OutsideAddressesGoToTheBrowserNotToAWindow) {
  // The script gets null because no window is made for the address; the address itself goes to the
  // browser, whose file is read below.
  EXPECT_EQ(js("return window.open('https://example.com/hilfe', '_blank') === null"), "true");
  const auto handoff = home_path("browser-handoff.txt");
  ASSERT_TRUE(spin_until([&] { return !read_text(handoff).empty(); }));
  EXPECT_EQ(read_text(handoff), "https://example.com/hilfe");
  // The shell did not open a page window beside the browser either.
  EXPECT_TRUE(app_->page_views().empty());
  // Refused schemes neither navigate nor open anything.
  js("location.href = 'file:///etc/passwd'");
  // A refusal gives no sign to wait for, so a navigation gets 300 ms in which it would show.
  spin_for(300);
  EXPECT_EQ(js("return location.href"), "\"norvelta://localhost/dashboard.html\"");
}

TEST_F(Window, PrintViewOpensAtRequestedSizeAndCanBeWritten) {
  // The window is kept in window.druck because the next script is a separate call and has to reach
  // it. A refused window.open gives null, which is reported as 'no window'.
  const auto result = js(R"(
    await new Promise(r => setTimeout(r, 50));  // outside the user gesture, like print views
    window.druck = window.open('', '_blank', 'width=820,height=900');
    return window.druck ? 'ok' : 'no window';
  )");
  ASSERT_EQ(result, "\"ok\"");
  ASSERT_TRUE(spin_until([&] { return app_->page_views().size() == 1; }));
  WebKitWebView* page = app_->page_views()[0];
  // Before the window is mapped its size says nothing about what the user sees.
  ASSERT_TRUE(spin_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(page)); }));
  auto* window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(page)));
  // The program's name until the page has a title, never the window manager's "Unnamed Window".
  EXPECT_STREQ(gtk_window_get_title(window), "Norvelta");
  // The opener writes the document, as the print views do, so the new page is filled without a
  // load of its own.
  js("druck.document.write('<!DOCTYPE html><title>Etiketten (3)</title><h1>Liste</h1>'); druck.document.close()");
  // This script runs in the new page. The 820 by 900 of the request are the size of its content,
  // not of the window with its frame.
  EXPECT_EQ(run_js(page, "return [innerWidth, innerHeight, document.querySelector('h1').textContent]"),
            R"([820,900,"Liste"])");
  // The title reaches the window through the web process some time after the document is closed.
  // g_strcmp0 also takes a window without a title.
  EXPECT_TRUE(spin_until([&] { return g_strcmp0(gtk_window_get_title(window), "Etiketten (3)") == 0; }))
      << gtk_window_get_title(window);
}

// Gives the last visible top-level window of the GType, or null. The cast trusts the caller to
// name a type that matches T.
template <typename T>
T* find_toplevel(GType type) {
  GList* tops = gtk_window_list_toplevels();
  T* found = nullptr;
  for (GList* l = tops; l; l = l->next) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(l->data, type) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
      found = static_cast<T*>(l->data);
  }
  g_list_free(tops);
  return found;
}

// The print dialog names the document it prints, or the program when the document has no title.
TEST_F(Window, PrintDialogIsTitledWithTheDocument) {
  // What the document has in its head, and the title that the window and the print dialog must
  // then carry.
  struct Case {
    const char* head;
    const char* title;
  };
  for (const auto& c :
       {Case{"<title>Lieferschein LS-2026-001</title>", "Lieferschein LS-2026-001"}, Case{"", "Norvelta"}}) {
    // The head goes into a script string in single quotes, so it must hold none itself.
    js(std::string("const w = window.open('', '_blank', 'width=400,height=300');"
                   "w.document.write('<!DOCTYPE html>") +
       c.head + "<p>Inhalt</p>'); w.document.close()");
    ASSERT_TRUE(spin_until([&] { return app_->page_views().size() == 1; }));
    WebKitWebView* page = app_->page_views()[0];
    ASSERT_TRUE(spin_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(page)); }));
    auto* window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(page)));
    // Printing starts only after the window has its title, so that both rounds print a document
    // whose title has arrived.
    ASSERT_TRUE(spin_until([&] { return g_strcmp0(gtk_window_get_title(window), c.title) == 0; }));
    // The dialog runs its own loop until it is answered: the answer comes from a timer in it.
    struct Answer {
      // Stays empty until the timer has seen the dialog, so it also serves as the signal that the
      // dialog came up.
      std::optional<std::string> title;
    } answer;
    // Looks every 50 ms and keeps itself alive until a print dialog is visible; it then answers
    // and removes itself.
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
          auto* dialog = find_toplevel<GtkPrintUnixDialog>(GTK_TYPE_PRINT_UNIX_DIALOG);
          if (!dialog) return G_SOURCE_CONTINUE;
          // The title is copied before the response, after which the dialog and its text may be
          // gone.
          static_cast<Answer*>(data)->title = gtk_window_get_title(GTK_WINDOW(dialog));
          // Cancel ends the dialog without printing, and print() returns to the script.
          gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
          return G_SOURCE_REMOVE;
        },
        &answer);
    // Held in an object instead of awaited at once: first the dialog's title is checked, then that
    // the script went on after it.
    JsCall printing(page, "print(); return 'closed'");
    ASSERT_TRUE(spin_until([&] { return answer.title.has_value(); })) << "no print dialog";
    EXPECT_EQ(*answer.title, c.title);
    EXPECT_EQ(printing.wait(), "\"closed\"");
    // The next round waits for exactly one page window, so this one has to be gone before it
    // starts.
    gtk_widget_destroy(GTK_WIDGET(window));
    ASSERT_TRUE(spin_until([&] { return app_->page_views().empty(); }));
  }
}

// A file input's panel opens in the Downloads folder, where the program saves, showing the files
// the input accepts in either case, with all files one choice away; the chosen file reaches the page.
TEST_F(Window, OpenPanelStartsInDownloadsWithTheAcceptedFiles) {
  const auto dir = app_->downloads_dir();
  // The folder need not exist before a first save, and the panel can only start in one that does.
  // An existing folder also gives 0.
  ASSERT_EQ(g_mkdir_with_parents(dir.c_str(), 0755), 0);
  // Upper and lower case endings are mixed to show that the filter ignores case. Notiz.md fits
  // neither input and must be hidden for both.
  for (const char* name : {"Sicherung.json", "ALT.JSON", "Bestand.csv", "LISTE.TXT", "Notiz.md"}) {
    gtk::GCharPtr path(g_build_filename(dir.c_str(), name, nullptr));
    ASSERT_TRUE(g_file_set_contents(path.get(), "{}", -1, nullptr));
  }
  struct Case {
    const char* accept;
    const char* filter_name;
    // Together these two lists name the five files above, so each file is checked as either shown
    // or hidden.
    std::vector<const char*> shown, hidden;
    const char* chosen;
  };
  // The settings page's backup and CSV inputs.
  const Case cases[] = {
      {".json,application/json",
       "Passende Dateien (JSON)",
       {"Sicherung.json", "ALT.JSON"},
       {"Bestand.csv", "LISTE.TXT", "Notiz.md"},
       "ALT.JSON"},
      {".csv,.txt,text/csv,text/plain",
       "Passende Dateien (CSV, Text)",
       {"Bestand.csv", "LISTE.TXT"},
       {"Sicherung.json", "Notiz.md"},
       "Bestand.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accept);
    // Empties the page and puts the input at the top left, 300 by 80 pixels large, so that the
    // click at (150, 40) hits its middle. The listener stores the chosen names where a later
    // script can read them.
    js(std::string(R"(
      document.body.innerHTML = '';
      const input = document.createElement('input');
      input.type = 'file';
      input.accept = ')") +
       c.accept + R"(';
      input.style = 'position: fixed; left: 0; top: 0; width: 300px; height: 80px';
      input.addEventListener('change', () => { window.gewaehlt = [...input.files].map(f => f.name).join(','); });
      document.body.append(input);
    )");
    // A file panel needs a gesture of the user, so the input gets a click as window input, not a
    // click() from script.
    click_view(view(), 150, 40);
    GtkFileChooserDialog* dialog = nullptr;
    ASSERT_TRUE(spin_until([&] {
      return (dialog = find_toplevel<GtkFileChooserDialog>(GTK_TYPE_FILE_CHOOSER_DIALOG));
    })) << "no file chooser";
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk::GCharPtr folder;
    // The chooser may take a moment to report its folder, which is null until then. The comparison
    // below decides whether it is the right one.
    spin_until([&] {
      folder.reset(gtk_file_chooser_get_current_folder(chooser));
      return folder != nullptr;
    });
    EXPECT_STREQ(folder.get(), dir.c_str());

    GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
    ASSERT_NE(filter, nullptr);
    EXPECT_STREQ(gtk_file_filter_get_name(filter), c.filter_name);
    // Asks the filter itself about a name instead of reading the panel's list. contains tells it
    // which fields of the info are filled.
    const auto passes = [&](const char* name) {
      GtkFileFilterInfo info{};
      info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
      info.display_name = name;
      return gtk_file_filter_filter(filter, &info) == TRUE;
    };
    for (const char* name : c.shown) EXPECT_TRUE(passes(name)) << name;
    for (const char* name : c.hidden) EXPECT_FALSE(passes(name)) << name;
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    // Exactly two filters: the matching one and the one for all files. The assertion also makes
    // filters->next valid for the line below.
    ASSERT_EQ(g_slist_length(filters), 2u);
    EXPECT_STREQ(gtk_file_filter_get_name(GTK_FILE_FILTER(filters->next->data)), "Alle Dateien");
    // Frees the list alone; the filters belong to the chooser.
    g_slist_free(filters);

    gtk::GCharPtr chosen(g_build_filename(dir.c_str(), c.chosen, nullptr));
    // The chooser reads its folder in the background and may not take a selection yet, so the
    // selection is repeated until it reads back as the wanted path.
    ASSERT_TRUE(spin_until([&] {
      gtk_file_chooser_select_filename(chooser, chosen.get());
      gtk::GCharPtr selected(gtk_file_chooser_get_filename(chooser));
      return g_strcmp0(selected.get(), chosen.get()) == 0;
    }));
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    // window.gewaehlt outlives the emptied page body, but the rounds expect different names,
    // ALT.JSON and then Bestand.csv, so a value left from the first cannot pass the second.
    EXPECT_TRUE(spin_until([&] { return js("return window.gewaehlt") == std::string("\"") + c.chosen + "\""; }))
        << js("return window.gewaehlt");
  }
}

// Every menu of the bar has entries (GTK shows an empty menu as an empty box); About shows the
// program's icon, not a broken image.
TEST_F(Window, MenusHaveEntriesAndAboutShowsTheIcon) {
  GtkWidget* bar = nullptr;
  GList* boxes = gtk_container_get_children(GTK_CONTAINER(app_->main_window()));
  // The window holds one box, and the menu bar is looked for among the children of that box.
  GList* inner = gtk_container_get_children(GTK_CONTAINER(boxes->data));
  for (GList* l = inner; l; l = l->next) {
    if (GTK_IS_MENU_BAR(l->data)) bar = GTK_WIDGET(l->data);
  }
  g_list_free(inner);
  g_list_free(boxes);
  ASSERT_NE(bar, nullptr);
  GtkWidget* about_item = nullptr;
  GList* tops = gtk_container_get_children(GTK_CONTAINER(bar));
  for (GList* t = tops; t; t = t->next) {
    GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(t->data));
    // A missing menu and a menu without entries both give a null list, so one check covers the
    // two.
    GList* items = menu ? gtk_container_get_children(GTK_CONTAINER(menu)) : nullptr;
    EXPECT_NE(items, nullptr) << gtk_menu_item_get_label(GTK_MENU_ITEM(t->data)) << " has no entries";
    for (GList* i = items; i; i = i->next) {
      // A separator has no label of interest and is passed over.
      const char* label =
          GTK_IS_SEPARATOR_MENU_ITEM(i->data) ? nullptr : gtk_menu_item_get_label(GTK_MENU_ITEM(i->data));
      // The label comes with the underscore that marks its access key, so the prefix has to
      // contain it.
      if (label && g_str_has_prefix(label, "Ü_ber")) about_item = GTK_WIDGET(i->data);
    }
    g_list_free(items);
  }
  g_list_free(tops);
  ASSERT_NE(about_item, nullptr);
  // Runs the same handler as a choice from the open menu.
  gtk_menu_item_activate(GTK_MENU_ITEM(about_item));
  GtkAboutDialog* about = nullptr;
  // find_dialog looks for message dialogs, and this is another kind of window, so the search is
  // made here by type.
  ASSERT_TRUE(spin_until([&] {
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
      if (GTK_IS_ABOUT_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
        about = GTK_ABOUT_DIALOG(l->data);
    }
    g_list_free(all);
    return about != nullptr;
  }));
  GdkPixbuf* logo = gtk_about_dialog_get_logo(about);
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(logo), 64);
  // The centre of the icon is the amber cube's line (#ffb224), its corner area navy (#0f141c).
  const guchar* px = gdk_pixbuf_read_pixels(logo);
  // A row may be padded, so the offset uses the stride and not width times channels. With 4
  // channels and a stride of 256, the centre is at 32 * 256 + 32 * 4 = 8320 and the navy point at
  // 8272.
  const int stride = gdk_pixbuf_get_rowstride(logo), n = gdk_pixbuf_get_n_channels(logo);
  const guchar* centre = px + 32 * stride + 32 * n;
  const guchar* navy = px + 32 * stride + 20 * n;
  // The red channel is enough to tell the colours apart: amber has 255, navy 15. The limits leave
  // room for the blending that scaling brings.
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(navy[0], 60);
  EXPECT_STREQ(gtk_about_dialog_get_program_name(about), "Norvelta");
}

// A window opened without width and height (PDF previews, attached documents) gets the
// opener's content size; the menu bar above the content is not counted twice.
TEST_F(Window, PageWindowWithoutSizeTakesTheOpenersContentSize) {
  // The size that the new window must repeat, checked first so that a wrong opener is not taken
  // for a wrong page window.
  ASSERT_EQ(js("return [innerWidth, innerHeight]"), "[1280,820]");
  // No size is given in window.open, so the shell has to choose one.
  js(R"(
    const text = new Blob(['Vorschau'], {type: 'text/plain'});
    window.open(URL.createObjectURL(text), '_blank');
  )");
  ASSERT_TRUE(spin_until([&] { return app_->page_views().size() == 1; }));
  WebKitWebView* page = app_->page_views()[0];
  ASSERT_TRUE(spin_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(page)) && wait_loaded(page); }));
  // The window manager may map the window before its final size arrives.
  spin_until([&] { return run_js(page, "return [innerWidth, innerHeight]") == "[1280,820]"; });
  EXPECT_EQ(run_js(page, "return [innerWidth, innerHeight]"), "[1280,820]");
  // Compares the two web views as widgets. The opener's view lies below its menu bar, so its
  // height is the content's alone.
  GtkAllocation opener{}, opened{};
  gtk_widget_get_allocation(GTK_WIDGET(view()), &opener);
  gtk_widget_get_allocation(GTK_WIDGET(page), &opened);
  EXPECT_EQ(opened.width, opener.width);
  EXPECT_EQ(opened.height, opener.height);
}

TEST_F(Window, PageWindowSavesActiveBlobDocumentsInsteadOfRunningThem) {
  const auto dir = app_->downloads_dir();
  // If the document ran in the new window, its script would change the opener's title, and that is
  // what the last check looks for.
  js(R"(
    const html = '<!DOCTYPE html><script>opener.document.title = "pwned"</script>';
    window.open(URL.createObjectURL(new Blob([html], {type: 'text/html'})));
  )");
  // Takes any entry as the saved document, since the name is not fixed by the page. A folder that
  // does not exist yet counts as empty.
  ASSERT_TRUE(spin_until([&] {
    GDir* d = g_dir_open(dir.c_str(), 0, nullptr);
    const bool any = d && g_dir_read_name(d);
    if (d) g_dir_close(d);
    return any;
  }));
  // Leaves time for a script of the document to run, so that an unchanged title means something.
  spin_for(300);
  EXPECT_NE(js("return document.title"), "\"pwned\"");
}

// A one-page PDF as the pages write them.
constexpr char kPdf[] =
    "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
    "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";

// The PDF window is titled with the document's name (the fragment of its object URL), and its
// viewer's save (Ctrl+S) lands the document under that name in Downloads, numbered when taken.
TEST_F(Window, PdfWindowIsTitledWithTheDocumentAndSavesItUnderItsName) {
  const auto dir = app_->downloads_dir();
  // The size without the closing NUL of the literal. Base64 carries the bytes through the script
  // text, where atob and charCodeAt turn them back into the same bytes.
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(kPdf), sizeof kPdf - 1);
  // The name holds a space, so it is encoded for the fragment; the window's title must show it
  // decoded.
  js(std::string("const bytes = Uint8Array.from(atob('") + encoded + R"('), c => c.charCodeAt(0));
    const url = URL.createObjectURL(new Blob([bytes], {type: 'application/pdf'}));
    window.open(url + '#' + encodeURIComponent('Lieferschein LS-2026-001.pdf'), '_blank');
  )");
  g_free(encoded);
  ASSERT_TRUE(spin_until([&] { return app_->page_views().size() == 1; }));
  WebKitWebView* page = app_->page_views()[0];
  ASSERT_TRUE(spin_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(page)) && wait_loaded(page); }));
  auto* window = GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(page)));
  EXPECT_STREQ(gtk_window_get_title(window), "Lieferschein LS-2026-001.pdf");

  const auto first = dir + "/Lieferschein LS-2026-001.pdf";
  // The viewer builds itself after the load: a click into the page gives it the keys. Each key
  // is given time to save before the next, which would save a second copy.
  ASSERT_TRUE(spin_until(
      [&] {
        // One try is a click, a key and up to 3 seconds of waiting, so about nine tries fit into
        // the 30 seconds. The inner wait ends as soon as the file exists, and no further key is
        // sent after that.
        click_view(page, 640, 400);
        press_key(page, GDK_KEY_s, GDK_CONTROL_MASK);
        return spin_until([&] { return g_file_test(first.c_str(), G_FILE_TEST_EXISTS); }, 3000);
      },
      30000));
  // Existence was enough to stop sending keys; the whole content may come a little later.
  EXPECT_TRUE(spin_until([&] { return read_text(first) == kPdf; })) << read_text(first);
  // The notice puts the name into German quotation marks, and its first words must be the
  // document's own name.
  EXPECT_TRUE(spin_until([&] { return notice_text(window).starts_with("\u201ELieferschein LS-2026-001.pdf\u201C"); }))
      << notice_text(window);
  // A key the viewer took late may have saved once more: the next save takes the next number.
  spin_for(500);
  // The number follows from the count. With one file saved, the next is "(1)"; if a late key has
  // made "(1)" as well, two files are there and the next is "(2)".
  const auto saved = files_in(dir).size();
  const auto next = dir + "/Lieferschein LS-2026-001 (" + std::to_string(saved) + ").pdf";
  press_key(page, GDK_KEY_s, GDK_CONTROL_MASK);
  EXPECT_TRUE(spin_until([&] { return read_text(next) == kPdf; }, 20000)) << next;
  spin_for(300);
  // One key, one file: the last save must not have written twice.
  EXPECT_EQ(files_in(dir).size(), saved + 1);
  EXPECT_STREQ(gtk_window_get_title(window), "Lieferschein LS-2026-001.pdf");
}

// A package that this build does not embed is missing: no home page under its name, no file,
// and the user is told.
TEST_F(Window, MissingPackageIsNotFoundAndNothingIsSaved) {
  const auto dir = app_->downloads_dir();
  // The missing package gives 404 and an empty body, where a fallback would deliver a page. The
  // embedded one is asked for too, so the 404 is not simply the answer for the whole folder.
  EXPECT_EQ(js(R"(
    const missing = await fetch('/downloads/Norvelta.dmg');
    const embedded = await fetch('/downloads/Norvelta-Setup.exe');
    return [missing.status, (await missing.text()).length, embedded.status];
  )"),
            "[404,0,200]");
  // The same address by way of a download link, as the page's button uses it.
  js(R"(
    const a = document.createElement('a');
    a.href = '/downloads/Norvelta.dmg';
    a.download = '';
    document.body.appendChild(a);
    a.click();
  )");
  GtkMessageDialog* dialog = nullptr;
  ASSERT_TRUE(spin_until([&] { return (dialog = find_dialog()) != nullptr; }));
  gchar* text = nullptr;
  gchar* detail = nullptr;
  g_object_get(dialog, "text", &text, "secondary-text", &detail, nullptr);
  EXPECT_STREQ(text, "Download fehlgeschlagen: Norvelta.dmg");
  EXPECT_STREQ(detail, "Diese Datei ist in diesem Programm nicht verf\u00fcgbar. Es wurde nichts gespeichert.");
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Norvelta");
  g_free(text);
  g_free(detail);
  // Time for a file or a notice that would come after the dialog; both are ruled out below.
  spin_for(300);
  EXPECT_TRUE(files_in(dir).empty());
  EXPECT_EQ(notice_text(app_->main_window()), "");
}

// After each saved file the window says which file went to which folder, for a few seconds.
TEST_F(Window, SavedDownloadIsNoticedWithNameAndFolder) {
  const auto dir = app_->downloads_dir();
  const char* save = R"(
    const a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob(['{}'], {type: 'application/json'}));
    a.download = 'quandor-sicherung-2026-12-17.json';
    document.body.appendChild(a);
    a.click();
  )";
  // Nothing is shown before the first save, so the text found later belongs to it.
  EXPECT_EQ(notice_text(app_->main_window()), "");
  js(save);
  // The notice has two lines, the quoted name and then the folder.
  const auto said = "\u201Equandor-sicherung-2026-12-17.json\u201C wurde gespeichert.\nOrdner: " + dir;
  EXPECT_TRUE(spin_until([&] { return notice_text(app_->main_window()) == said; })) << notice_text(app_->main_window());
  js(save);
  // The second save meets a taken name. The notice must give the name that was really written,
  // with its number, and not the one that the page asked for.
  const auto numbered = "\u201Equandor-sicherung-2026-12-17 (1).json\u201C wurde gespeichert.\nOrdner: " + dir;
  EXPECT_TRUE(spin_until([&] { return notice_text(app_->main_window()) == numbered; }))
      << notice_text(app_->main_window());
  // The page below keeps its size: the notice lies over it.
  EXPECT_EQ(js("return [innerWidth, innerHeight]"), "[1280,820]");
  // Nothing here closes the notice, so it has to go by itself within the 12 seconds.
  EXPECT_TRUE(spin_until([&] { return notice_text(app_->main_window()).empty(); }, 12000));
}

// Contrast of the menu bar's first label on the menu bar's ground, as GTK draws them.
double menubar_contrast(GtkWindow* window, GdkRGBA* ground_out = nullptr) {
  GtkWidget* bar = nullptr;
  GList* boxes = gtk_container_get_children(GTK_CONTAINER(window));
  GList* inner = gtk_container_get_children(GTK_CONTAINER(boxes->data));
  for (GList* l = inner; l; l = l->next) {
    if (GTK_IS_MENU_BAR(l->data)) bar = GTK_WIDGET(l->data);
  }
  g_list_free(inner);
  g_list_free(boxes);
  // Without a menu bar the answer is 0, which fails the caller's lower limit of 4.5 instead of
  // passing unnoticed.
  if (!bar) return 0;
  GList* items = gtk_container_get_children(GTK_CONTAINER(bar));
  // The first item's own label widget, because its text colour can differ from that of the bar.
  GtkWidget* label = gtk_bin_get_child(GTK_BIN(items->data));
  g_list_free(items);
  GdkRGBA text{};
  gtk_style_context_get_color(gtk_widget_get_style_context(label), GTK_STATE_FLAG_NORMAL, &text);
  GdkRGBA* ground = nullptr;
  // This call returns a colour of its own, which is freed once its values are copied out.
  gtk_style_context_get(gtk_widget_get_style_context(bar), GTK_STATE_FLAG_NORMAL, "background-color", &ground, nullptr);
  const chrome::Rgb a{text.red, text.green, text.blue}, b{ground->red, ground->green, ground->blue};
  if (ground_out) *ground_out = *ground;
  gdk_rgba_free(ground);
  return chrome::contrast_ratio(a, b);
}

// The setting belongs to the whole process, so it tells the variant for each of its windows.
bool prefers_dark() {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark;
}

// The chrome follows the theme colour that the page gives: dark variant and dark menu bar on a dark
// page, light ones on a light page, readable text in both; page dialogs carry the program's name.
TEST_F(Window, ChromeFollowsThePageThemeWithReadableMenus) {
  GtkWindow* window = app_->main_window();
  // Makes the meta element when the page has none and otherwise changes it, so the same call
  // serves both rounds. js() returns once the script has run; the chrome follows later and is
  // awaited.
  const auto set_theme_colour = [&](const char* colour) {
    js(std::string("let m = document.querySelector('meta[name=\"theme-color\"]');"
                   "if (!m) { m = document.createElement('meta'); m.name = 'theme-color'; document.head.append(m); }"
                   "m.content = '") +
       colour + "'");
  };
  EXPECT_TRUE(prefers_dark());  // no theme colour yet: the page's default is dark
  struct Case {
    const char* colour;
    bool dark;
  };
  // Starts with the light colour because the chrome is dark at first. In this order each round
  // needs a real change and cannot pass on the state it finds.
  for (const auto& c : {Case{"#f4f5f7", false}, Case{"#0a0e14", true}}) {
    set_theme_colour(c.colour);
    EXPECT_TRUE(spin_until([&] { return prefers_dark() == c.dark; })) << c.colour;
    GdkRGBA ground{};
    // Measured after the switch, because before it the colours would be those of the other
    // variant.
    const double contrast = menubar_contrast(window, &ground);
    EXPECT_GE(contrast, 4.5) << c.colour;
    gtk::GCharPtr shown(gdk_rgba_to_string(&ground));
    GdkRGBA expected{};
    gdk_rgba_parse(&expected, c.colour);
    // The bar takes the page's colour exactly, not a shade near it.
    EXPECT_TRUE(gdk_rgba_equal(&ground, &expected)) << c.colour << " shows " << shown.get();
  }

  // The alert stops the script, so the call is held while the dialog is examined and answered.
  JsCall call(view(), "alert('Gespeichert'); return 1");
  GtkMessageDialog* dialog = nullptr;
  ASSERT_TRUE(spin_until([&] { return (dialog = find_dialog()) != nullptr; }));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Norvelta");
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  EXPECT_EQ(call.wait(), "1");
}

// The content is German whatever the system's language (the tests run in C.UTF-8): dates, numbers
// and the engine's validation texts. The program itself keeps the system's language for GTK.
TEST_F(Window, WebViewPrefersGerman) {
  // Months count from 0 in script, so 11 is December. Without a locale argument the date and the
  // number follow the page's default language.
  EXPECT_EQ(js("return [navigator.language, new Date(2026, 11, 24).toLocaleDateString(), (1234.5).toLocaleString()]"),
            R"(["de-DE","24.12.2026","1.234,5"])");
  // The fields need no place in the document to be validated. One is required and empty, the other
  // holds an e-mail address without the @, and each gives the engine's own message.
  EXPECT_EQ(js(R"(
    const field = document.createElement('input');
    field.required = true;
    const mail = document.createElement('input');
    mail.type = 'email';
    mail.value = 'einkauf';
    return [field.validationMessage, mail.validationMessage];
  )"),
            R"(["Bitte geben Sie Informationen in dieses Feld ein","Geben Sie eine E-Mail-Adresse ein"])");
  // German was not forced on the content through this process's environment, where it would change
  // GTK's language too.
  EXPECT_EQ(g_getenv("LANGUAGE"), nullptr);
}

TEST_F(Window, QuitClosesPageWindowsAndEndsWithZero) {
  js("window.open('', '_blank', 'width=400,height=300')");
  ASSERT_TRUE(spin_until([&] { return app_->page_views().size() == 1; }));
  // The timer is set before the loop starts and fires inside it. It sends Ctrl+Q to the window as
  // an accelerator, so the path from the shortcut to the end of the loop is tested.
  g_timeout_add(
      100,
      [](gpointer window) {
        gtk_accel_groups_activate(G_OBJECT(window), GDK_KEY_q, GDK_CONTROL_MASK);
        return G_SOURCE_REMOVE;
      },
      app_->main_window());
  EXPECT_EQ(app_->run_event_loop(), 0);
  EXPECT_TRUE(app_->page_views().empty());
  // After the quit the window is gone though the App object still exists, so js() and view() are
  // of no use from here on.
  EXPECT_EQ(app_->main_window(), nullptr);
}

// A booking as the page writes it: one record into IndexedDB; answers the ids now stored.
std::string book(WebKitWebView* view, int id) {
  // An id of 0 or less writes nothing and only lists. put replaces a record with the same key, and
  // the keys come back sorted, so after bookings 1 and 2 the answer is [1,2].
  return run_js(view, R"(
    const db = await new Promise((ok, fail) => {
      const req = indexedDB.open('norvelta-probe', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('bewegungen', {keyPath: 'id'});
      req.onsuccess = () => ok(req.result);
      req.onerror = () => fail(req.error);
    });
    const id = )" + std::to_string(id) +
                          R"(;
    if (id > 0) {
      await new Promise((ok, fail) => {
        const tx = db.transaction('bewegungen', 'readwrite');
        tx.objectStore('bewegungen').put({id, menge: -2});
        tx.oncomplete = ok;
        tx.onerror = () => fail(tx.error);
      });
    }
    const ids = await new Promise((ok, fail) => {
      const req = db.transaction('bewegungen').objectStore('bewegungen').getAllKeys();
      req.onsuccess = () => ok(req.result);
      req.onerror = () => fail(req.error);
    });
    db.close();
    return ids;
  )");
}

void kill_web_processes() {
  const auto pids = web_processes();
  // Without a process to end, the cases that call this would go on to test a recovery from
  // nothing.
  ASSERT_FALSE(pids.empty()) << "no web process to end";
  for (const int pid : pids) ASSERT_EQ(kill(pid, SIGKILL), 0);
}

// The web process ends as in a crash: the page comes back at its address and says so, the data
// written before are there and the next booking works; a print view it had opened closes. A
// second end right after shows the shell's German page, whose button loads the page again.
TEST_F(Window, PageComesBackAfterItsWebProcessEnds) {
  // pushState changes the address without loading anything, so the page must come back at its
  // present address and not at the one last loaded.
  js("history.pushState(null, '', '/artikel.html?id=7')");
  const std::string address = webkit_web_view_get_uri(view());
  ASSERT_TRUE(g_str_has_suffix(address.c_str(), "/artikel.html?id=7")) << address;
  // The record that has to be there after the first crash.
  ASSERT_EQ(book(view(), 1), "[1]");
  js("const w = window.open('', '_blank', 'width=400,height=300');"
     "w.document.write('<!DOCTYPE html><title>Lieferschein LS-1</title><p>Inhalt</p>'); w.document.close()");
  ASSERT_TRUE(spin_until([&] { return app_->page_views().size() == 1; }));
  // The print view is open and shown before the crash, so the notice has a window to name.
  ASSERT_TRUE(spin_until([&] { return gtk_widget_get_mapped(GTK_WIDGET(app_->page_views()[0])); }));

  kill_web_processes();
  // The notice is the first sign of the recovery; the state of the page is looked at after it.
  ASSERT_TRUE(spin_until([&] { return !notice_text(app_->main_window()).empty(); })) << "nothing said";
  EXPECT_EQ(notice_text(app_->main_window()),
            "Die Seite wurde neu geladen, weil ihr Prozess unerwartet beendet wurde. Ihre gespeicherten Daten sind "
            "erhalten.\nDas Fenster \u201ELieferschein LS-1\u201C wurde geschlossen; öffnen Sie es bei Bedarf "
            "erneut.");
  EXPECT_TRUE(spin_until([&] { return app_->page_views().empty(); })) << "the print view stayed open";
  ASSERT_TRUE(wait_loaded(view()));
  EXPECT_EQ(webkit_web_view_get_uri(view()), address);
  // The title of the page at that address, so it is really loaded again and not merely named by
  // the view.
  EXPECT_EQ(js("return document.title"), "\"Fixture Artikel\"");
  // The 1 was written before the crash and is still there; the 2 shows that the reloaded page can
  // write.
  EXPECT_EQ(book(view(), 2), "[1,2]");

  // The second end follows soon after the first, which makes the shell show its own page instead
  // of reloading again.
  kill_web_processes();
  // Scripts fail or time out while no web process answers; such texts differ from the title and
  // the poll goes on.
  ASSERT_TRUE(spin_until([&] { return js("return document.title") == "\"Seite angehalten\""; }))
      << "no fallback page after the second end";
  // The shell's page stands at the address of the page it replaces, so its button can lead back
  // there.
  EXPECT_EQ(webkit_web_view_get_uri(view()), address);
  EXPECT_EQ(js("return document.documentElement.lang"), "\"de\"");
  // Finds the link by its words and gives its middle in page coordinates, which click_view uses as
  // a point of the view.
  const auto box = js(R"(
    const r = [...document.querySelectorAll('a')].find(a => a.textContent === 'Seite neu laden').getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  )");
  double x = 0, y = 0;
  // Reads the two numbers out of the JSON array: "[640,512.5]" gives x = 640 and y = 512.5. Any
  // other text, such as an error, yields fewer than two.
  ASSERT_EQ(std::sscanf(box.c_str(), "[%lf,%lf]", &x, &y), 2) << box;
  click_view(view(), x, y);
  ASSERT_TRUE(spin_until([&] { return js("return document.title") == "\"Fixture Artikel\""; }))
      << "the button did not load the page";
  EXPECT_EQ(webkit_web_view_get_uri(view()), address);
  // All three bookings are there, so neither crash has cost a record that was already written.
  EXPECT_EQ(book(view(), 3), "[1,2,3]");
}

// A page left by a full page load must not keep its IndexedDB transactions: the next page's
// write on the same table finishes. A page still loading leaves live queries in flight.
TEST_F(Window, AFullLoadLeavesNoTransactionThatBlocksTheNextPagesWrite) {
  // Each finished read starts the next, so the transaction never runs dry and would stay open by
  // itself. The timer of 0 ms lets the script return 'reading' before the page is left.
  ASSERT_EQ(js(R"(
    const db = await new Promise((ok, fail) => {
      const req = indexedDB.open('norvelta-demo', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('articles', {keyPath: 'id'});
      req.onsuccess = () => ok(req.result);
      req.onerror = () => fail(req.error);
    });
    await new Promise((ok, fail) => {
      const tx = db.transaction('articles', 'readwrite');
      for (let id = 1; id <= 200; ++id) tx.objectStore('articles').put({id, name: 'Artikel ' + id});
      tx.oncomplete = ok;
      tx.onerror = () => fail(tx.error);
    });
    // A read-only transaction that is still reading when the page goes.
    const store = db.transaction('articles').objectStore('articles');
    const read = () => { store.getAll().onsuccess = read; };
    read();
    setTimeout(() => { location.href = '/artikel.html'; }, 0);
    return 'reading';
  )"),
            "\"reading\"");
  // The old page may still answer at first, so the new path is awaited before the load is.
  ASSERT_TRUE(spin_until([&] { return js("return location.pathname") == "\"/artikel.html\""; }));
  ASSERT_TRUE(wait_loaded(view()));
  // A write waits for older transactions on the same table. If the left page still held its own,
  // the 5 second timer would win the race and give 'still waiting', well before js() itself times
  // out.
  EXPECT_EQ(js(R"(
    const db = await new Promise((ok, fail) => {
      const req = indexedDB.open('norvelta-demo', 1);
      req.onsuccess = () => ok(req.result);
      req.onerror = () => fail(req.error);
      req.onblocked = () => fail(new Error('blocked'));
    });
    const written = new Promise((ok, fail) => {
      const tx = db.transaction('articles', 'readwrite');
      tx.objectStore('articles').clear();
      tx.oncomplete = () => ok('written');
      tx.onerror = () => fail(tx.error);
    });
    return await Promise.race([written, new Promise(ok => setTimeout(() => ok('still waiting'), 5000))]);
  )"),
            "\"written\"");
  // Windows the pages open keep no left page either.
  js("window.open('', '_blank', 'width=400,height=300')");
  ASSERT_TRUE(spin_until([&] { return app_->page_views().size() == 1; }));
  // A page kept in that cache would live on after it is left, along with its transactions.
  EXPECT_FALSE(webkit_settings_get_enable_page_cache(webkit_web_view_get_settings(app_->page_views()[0])));
}

// The two halves of the restart case run as separate processes of this executable.
TEST_F(Window, DISABLED_StoreData) {
  // Leaves two traces for the second half: a localStorage value, and a database of version 8 with
  // one record.
  ASSERT_EQ(js(R"(
    localStorage.setItem('norvelta.aktiv', 'k42');
    const db = await new Promise((ok, fail) => {
      const req = indexedDB.open('norvelta-k42', 8);
      req.onupgradeneeded = () => req.result.createObjectStore('artikel', {keyPath: 'id'});
      req.onsuccess = () => ok(req.result);
      req.onerror = () => fail(req.error);
    });
    await new Promise((ok, fail) => {
      const tx = db.transaction('artikel', 'readwrite');
      tx.objectStore('artikel').put({id: 1, name: 'Schraube M6', bestand: 120});
      tx.oncomplete = ok;
      tx.onerror = () => fail(tx.error);
    });
    db.close();
    return 'stored';
  )"),
            "\"stored\"");
  // Ends by closing the window, where the cases further down use Ctrl+Q. The timer fires once the
  // loop below runs.
  g_timeout_add(
      50,
      [](gpointer window) {
        gtk_window_close(GTK_WINDOW(window));
        return G_SOURCE_REMOVE;
      },
      app_->main_window());
  EXPECT_EQ(app_->run_event_loop(), 0);
}

TEST_F(Window, DISABLED_FindData) {
  // Opens without a version and so takes the stored one. A lost database would be created anew
  // with version 1 and without the table, so it could not give this answer.
  EXPECT_EQ(js(R"(
    const db = await new Promise((ok, fail) => {
      const req = indexedDB.open('norvelta-k42');
      req.onsuccess = () => ok(req.result);
      req.onerror = () => fail(req.error);
    });
    const row = await new Promise(ok => {
      const get = db.transaction('artikel').objectStore('artikel').get(1);
      get.onsuccess = () => ok(get.result);
    });
    return [localStorage.getItem('norvelta.aktiv'), db.version, row && row.name];
  )"),
            R"(["k42",8,"Schraube M6"])");
}

// A value written right before Quit; NORVELTA_PROBE names it.
TEST_F(Window, DISABLED_StoreThenQuit) {
  const std::string value = g_getenv("NORVELTA_PROBE");
  // The value stands in single quotes in the script and must hold none itself.
  ASSERT_EQ(js("localStorage.setItem('norvelta.probe', '" + value + "'); return 'stored'"), "\"stored\"");
  // An idle callback runs as soon as the loop has nothing more urgent, so almost no time passes
  // between the write and the quit.
  g_idle_add(
      [](gpointer window) {
        gtk_accel_groups_activate(G_OBJECT(window), GDK_KEY_q, GDK_CONTROL_MASK);
        return G_SOURCE_REMOVE;
      },
      app_->main_window());
  EXPECT_EQ(app_->run_event_loop(), 0);
}

TEST_F(Window, DISABLED_FindProbe) {
  // A lost value gives null without quotes and fails the comparison.
  EXPECT_EQ(js("return localStorage.getItem('norvelta.probe')"), std::string("\"") + g_getenv("NORVELTA_PROBE") + "\"");
}

// Runs one case of this executable as a program of its own, in a process group of its own.
// With end_rest, whatever of the group outlives the program is killed at once, as the end of a
// session does.
int run_self(const char* filter, bool end_rest = false) {
  const std::string arg = std::string("--gtest_filter=Window.") + filter;
  // The path of the running executable, so the child is this same build wherever it lies.
  gchar* self = g_file_read_link("/proc/self/exe", nullptr);
  const char* argv[] = {self, arg.c_str(), "--gtest_also_run_disabled_tests", nullptr};
  GPid pid = 0;
  // GLib must not reap the child, or waitpid below would get no status. setpgid runs in the child
  // and makes its process id the id of its group, to which the processes it starts belong as well.
  const bool spawned = g_spawn_async(
      nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, [](gpointer) { setpgid(0, 0); }, nullptr,
      &pid, nullptr);
  g_free(self);
  if (!spawned) return -1;
  int status = -1;
  waitpid(pid, &status, 0);
  // The negative id addresses the whole group. The program itself has ended by now, so this meets
  // whatever it left running.
  if (end_rest) kill(-pid, SIGKILL);
  // An end by a signal gives -1, like a failed start, and so never counts as the expected 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Restart, SecondStartFindsAccountsAndDatabases) {
  // The second half says nothing without the first, so a failure ends the case here.
  ASSERT_EQ(run_self("DISABLED_StoreData"), 0);
  EXPECT_EQ(run_self("DISABLED_FindData"), 0);
  gchar* dir = g_build_filename(g_get_user_data_dir(), "de.torvanek.quandor", nullptr);
  // Pins where the data lies, since the two halves would agree on any other folder just as well.
  EXPECT_TRUE(g_file_test(dir, G_FILE_TEST_IS_DIR));
  g_free(dir);
}

// The program ends only once WebKit has written what the page stored, so a quit right after a
// change loses nothing, even when nothing of the program may run on after it.
TEST(Restart, ValuesStoredRightBeforeQuitSurviveTheEndOfItsProcesses) {
  // Each round writes a value of its own, so one that survived from the round before cannot stand
  // in for a lost one.
  for (int quit = 1; quit <= 3; ++quit) {
    const std::string value = "wert-" + std::to_string(quit);
    // The children inherit the variable, and so the writing and the finding half use the same
    // value.
    g_setenv("NORVELTA_PROBE", value.c_str(), TRUE);
    ASSERT_EQ(run_self("DISABLED_StoreThenQuit", true), 0);
    EXPECT_EQ(run_self("DISABLED_FindProbe"), 0) << "lost at quit " << quit;
  }
}

// The remote-inspector port that WebKit opens for these variables belongs to an automation
// session only: a start without "--automation" leaves no such port, whatever the environment.
TEST(StartOptions, WithoutTheSwitchNoInspectorPortOpens) {
  // Binding to port 0 lets the system pick a free port. Its number is read and the socket closed
  // again, so that WebKit could take it and, if it does not, nothing should answer there.
  const int port = [] {
    GSocket* s = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
    GInetAddress* lo = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* any = g_inet_socket_address_new(lo, 0);
    g_socket_bind(s, any, TRUE, nullptr);
    GSocketAddress* bound = g_socket_get_local_address(s, nullptr);
    const int p = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
    g_object_unref(any);
    g_object_unref(lo);
    g_object_unref(s);
    return p;
  }();
  const std::string address = "127.0.0.1:" + std::to_string(port);
  // Both variables are set before the shell starts, since a later change might go unnoticed.
  g_setenv("WEBKIT_INSPECTOR_SERVER", address.c_str(), TRUE);
  g_setenv("WEBKIT_INSPECTOR_HTTP_SERVER", address.c_str(), TRUE);
  char name[] = "norvelta";
  char* argv[] = {name, nullptr};
  // The program's name is the only argument, so the automation switch is absent.
  EXPECT_FALSE(shell::parse_start_options(1, argv).automation);
  ASSERT_TRUE(shell::create_event_loop().ok());
  auto context = shell::spawn_context_thread(assets::embedded_asset_table());
  ASSERT_TRUE(context.ok());
  auto app = shell::App::build(context.value());
  ASSERT_TRUE(app.ok());
  ASSERT_TRUE(wait_loaded(app.value()->main_view()));
  // The view works, so the closed port below is not the result of a start that failed.
  EXPECT_EQ(run_js(app.value()->main_view(), "return 1"), "1");

  GSocketClient* client = g_socket_client_new();
  // The address carries its port, so the default of 0 is not used. With nothing listening the
  // connection is refused and the result is null.
  GSocketConnection* connection = g_socket_client_connect_to_host(client, address.c_str(), 0, nullptr, nullptr);
  EXPECT_EQ(connection, nullptr) << "something listens on " << address;
  if (connection) g_object_unref(connection);
  g_object_unref(client);
}

TEST(NoDisplay, StartFailureExitsWith101) {
  const char* argv[] = {NORVELTA_FIXTURE_SHELL, nullptr};
  // Works on a copy of the environment, so this process keeps its display. Both variables go,
  // because GTK would use either of them.
  gchar** env = g_environ_unsetenv(g_environ_unsetenv(g_get_environ(), "DISPLAY"), "WAYLAND_DISPLAY");
  gchar* err = nullptr;
  int status = -1;
  // Waits for the program to end and collects its standard error, so a start that does not fail
  // would keep the case from going on.
  ASSERT_TRUE(g_spawn_sync(nullptr, const_cast<gchar**>(argv), env, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &err,
                           &status, nullptr));
  // The program must end by itself and not by a signal; only then does the exit status below mean
  // anything.
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 101);
  // Only the beginning is fixed; the reason that follows comes from the system and may differ.
  EXPECT_TRUE(std::string(err).starts_with("Fehler beim Starten von Quandor: ")) << err;
  g_free(err);
  g_strfreev(env);
}

}  // namespace
}  // namespace norvelta::testing
