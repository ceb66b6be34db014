// Generated e-mails, handed to the mail program as "mailto:" addresses.

/**
 * The body of a generated e-mail: the entries joined by line feeds, where an empty entry right
 * after another empty one (as listed, before any is dropped) goes, and white space at both ends
 * of the whole is removed. A writer thus lists optional lines as empty entries without doubling
 * the blank line around them.
 */
export function mailText(eintraege: readonly string[]): string {
  return eintraege
    .filter((e, i) => i === 0 || e !== "" || eintraege[i - 1] !== "")
    .join("\n")
    .trim();
}

/**
 * "mailto:" + address + subject + body, each percent-encoded as a URI component (a blank is
 * "%20", not "+"), so that neither the address nor a text can add fields such as a hidden copy.
 */
export function mailtoAdresse(an: string, betreff: string, text: string): string {
  return (
    "mailto:" +
    encodeURIComponent(an) +
    "?subject=" +
    encodeURIComponent(betreff) +
    "&body=" +
    encodeURIComponent(text)
  );
}
