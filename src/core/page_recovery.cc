/*
 * Decides whether a page whose process ended is loaded again, and builds the German texts the user
 * then sees. ProcessEnds keeps the times of recent ends and answers reload until too many fall
 * within one window of time. The notices are plain text that share closed_sentence; fallback_page
 * is a whole HTML document and escapes the address it links to.
 */
#include "core/page_recovery.hh"

namespace norvelta::recovery {

// Times are appended in call order, so the oldest stands in front and dropping from the front is
// enough; now_us must come from a clock that does not run backwards. An end exactly kLoopWindowUs
// old no longer counts.
Answer ProcessEnds::on_end(std::int64_t now_us) {
  while (!recent_.empty() && now_us - recent_.front() >= kLoopWindowUs) recent_.pop_front();
  // Added before the comparison, so the present end counts too. Nothing is cleared on give_up, and
  // a further end within the window can give up again.
  recent_.push_back(now_us);
  return recent_.size() >= kEndsForALoop ? Answer::give_up : Answer::reload;
}

namespace {

std::string quoted_list(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The last name is joined by "und" without a comma: three names read „A“, „B“ und „C“.
    if (i > 0) out += i + 1 == names.size() ? " und " : ", ";
    out += "\u201E";
    out += names[i];
    out += "\u201C";
  }
  return out;
}

std::string closed_sentence(const std::vector<std::string>& closed) {
  if (closed.empty()) return {};
  std::string text = closed.size() == 1 ? "Das Fenster " : "Die Fenster ";
  text += quoted_list(closed);
  text += closed.size() == 1 ? " wurde geschlossen; öffnen Sie es bei Bedarf erneut."
                             : " wurden geschlossen; öffnen Sie sie bei Bedarf erneut.";
  return text;
}

}  // namespace

std::string reloaded_notice(const std::vector<std::string>& closed_windows) {
  std::string text =
      "Die Seite wurde neu geladen, weil ihr Prozess unerwartet beendet wurde. Ihre gespeicherten Daten sind "
      "erhalten.";
  if (!closed_windows.empty()) {
    text += '\n';
    text += closed_sentence(closed_windows);
  }
  return text;
}

// Expects at least one name; with none, the text is only the first sentence and its trailing
// space.
std::string closed_windows_notice(const std::vector<std::string>& closed_windows) {
  std::string text = "Der Prozess der Seite wurde unerwartet beendet. ";
  text += closed_sentence(closed_windows);
  return text;
}

// Replaces both kinds of quotes, so the result also fits inside an attribute value. Each input
// character is handled once, so "<" becomes "&lt;" and its ampersand is not escaped again.
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The German text speaks of two ends in a row and must be changed together with kEndsForALoop.
std::string fallback_page(std::string_view address) {
  // A link, not script: the page must work whatever the engine still manages after repeated ends.
  return "<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"utf-8\">"
         "<title>Seite angehalten</title><style>"
         "body{font-family:system-ui,sans-serif;margin:0;min-height:100vh;display:flex;align-items:center;"
         "justify-content:center;background:#f4f5f7;color:#1a1a1a}"
         "@media (prefers-color-scheme:dark){body{background:#0a0e14;color:#e6e6e6}}"
         "main{max-width:34em;padding:2em;line-height:1.5}h1{font-size:1.4em;margin:0 0 .6em}"
         "a{display:inline-block;margin-top:1em;padding:.6em 1.2em;border-radius:6px;background:#2563eb;"
         "color:#fff;text-decoration:none;font-weight:600}"
         "</style></head><body><main><h1>Die Seite wurde angehalten</h1>"
         "<p>Der Prozess, der diese Seite anzeigt, wurde kurz hintereinander zweimal unerwartet beendet. "
         "Damit das nicht endlos wiederholt wird, lädt das Programm sie nicht von selbst neu.</p>"
         "<p>Ihre gespeicherten Daten sind erhalten.</p>"
         "<a id=\"neu-laden\" href=\"" +
         html_escape(address) + "\">Seite neu laden</a></main></body></html>";
}

}  // namespace norvelta::recovery
