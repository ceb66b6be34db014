// Where a line may break inside a text. German words break only at spaces or, hyphenated by
// the engine, between syllables. Tokens without spaces that are no words (numbers, article
// numbers, addresses, e-mails) may break anywhere, so a long one cannot widen its column.

export interface TextStueck {
  text: string;
  /** A token that may break between any two characters. */
  kennung: boolean;
}

/** A digit, an @, a slash or underscore, or a dot before a letter (domains, file names). */
const KENNUNG = /[\p{N}@/\\_]|\.\p{L}/u;

/** The text in runs of words (with the spaces between them) and tokens, in order. */
export function textStuecke(text: string): TextStueck[] {
  const stuecke: TextStueck[] = [];
  for (const teil of text.split(/(\s+)/)) {
    if (teil === "") continue;
    const kennung = KENNUNG.test(teil) && !/^\s+$/.test(teil);
    const letztes = stuecke[stuecke.length - 1];
    if (letztes && !letztes.kennung && !kennung) letztes.text += teil;
    else stuecke.push({ text: teil, kennung });
  }
  return stuecke;
}
