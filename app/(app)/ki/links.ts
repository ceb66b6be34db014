// How answer texts become links: "mailto:" and web addresses, each up to the first blank or
// closing bracket; everything else stays plain text (no markup is read).

export type TextTeil =
  | { art: "text"; text: string }
  | { art: "mail"; adresse: string }
  | { art: "web"; adresse: string };

const ADRESSE = /mailto:[^\s)\]>]+|https?:\/\/[^\s)\]>]+/g;

export function linkTeile(text: string): TextTeil[] {
  const teile: TextTeil[] = [];
  let rest = 0;
  for (const treffer of text.matchAll(ADRESSE)) {
    const anfang = treffer.index;
    if (anfang > rest) teile.push({ art: "text", text: text.slice(rest, anfang) });
    const adresse = treffer[0];
    teile.push({ art: adresse.startsWith("mailto:") ? "mail" : "web", adresse });
    rest = anfang + adresse.length;
  }
  if (rest < text.length) teile.push({ art: "text", text: text.slice(rest) });
  return teile;
}
