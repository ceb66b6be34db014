// What the demo fill asks of the open database, apart from the sample data itself.
import { db, DB_DEMO } from "./db";

/** Whether the open database is demo mode's own. */
export function istDemoDatenbank(): boolean {
  return db.name === DB_DEMO;
}

/** Whether the open database holds neither sections nor articles. */
export async function ohneBestand(): Promise<boolean> {
  return (await db.sections.count()) === 0 && (await db.articles.count()) === 0;
}
