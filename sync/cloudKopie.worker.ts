// Reads, parses and checks a downloaded cloud copy in a thread of its own, as the backup file's
// worker does: for a large copy that is seconds the page would otherwise stand still.
import { restore } from "@/documents/sicherung";
import { pruefDienstEinrichten } from "@/documents/sicherungNachricht";
import { cloudKopieLesen } from "./cloudKopie";

pruefDienstEinrichten(async (antwort: Blob) => restore(cloudKopieLesen(await antwort.text())));
