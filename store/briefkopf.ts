// The letterhead of a data set: its text and its logo, two separate meta values.
import { getMeta, setMeta } from "./meta";

export interface BriefkopfEinstellung {
  /** Several lines of free text, stored trimmed; empty means no letterhead. */
  text: string;
  /** A JPEG data URL, longest side at most 400 px; empty when there is no logo. */
  logo: string;
}

/** The text alone, for mails that carry no logo; missing reads as empty. */
export async function briefkopfTextLesen(): Promise<string> {
  return (await getMeta("briefkopf")) ?? "";
}

/** Both values; a missing one reads as empty. */
export async function briefkopfLesen(): Promise<BriefkopfEinstellung> {
  const [text, logo] = await Promise.all([briefkopfTextLesen(), getMeta("briefkopfLogo")]);
  return { text, logo: logo ?? "" };
}

export async function briefkopfSpeichern(text: string): Promise<void> {
  await setMeta("briefkopf", text.trim());
}

/** Stores the logo's data URL; the empty text removes the logo. */
export async function briefkopfLogoSpeichern(dataUrl: string): Promise<void> {
  await setMeta("briefkopfLogo", dataUrl);
}
