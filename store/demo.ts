// Placeholder of the demo data set; the full module replaces this file.
export async function demoFuellen(): Promise<void> {
  throw new Error("Die Beispieldaten sind noch nicht verfügbar.");
}
