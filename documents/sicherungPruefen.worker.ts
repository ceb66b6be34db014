// Reads, parses and checks a backup file in a thread of its own: for a large file that is
// seconds of work, and the page stays responsive meanwhile. The checked records go to the page
// in slices, so the page unpacks each between two frames; the database is written by the page.
import { restore } from "./sicherung";
import { pruefDienstEinrichten } from "./sicherungNachricht";

pruefDienstEinrichten(async (datei: Blob) => restore(JSON.parse(await datei.text())));
