// Guards the schema history that installed databases depend on. The fixture beside this test is
// a snapshot of every released version. Changing an existing version, or giving it an upgrade
// step it did not have, fails here: a database already at that version would never see the
// change, and one below it would end up different from one created fresh. A new version is
// added at the end of SCHEMA_VERSIONEN and then appended to the fixture on purpose; an edit to an
// existing entry of the fixture is the very change this test exists to stop.
import { describe, expect, it } from "vitest";
import { SCHEMA_VERSIONEN } from "@/store/schema";
import snapshot from "./fixtures/schema-versionen.json";

const erklaert = SCHEMA_VERSIONEN.map((v) => ({
  version: v.version,
  stores: v.stores,
  upgrade: v.upgrade !== undefined,
}));

describe("schema history", () => {
  it.each(snapshot.map((s) => [s.version, s] as const))(
    "keeps version %i exactly as released",
    (version, s) => {
      expect(erklaert.find((v) => v.version === version)).toEqual(s);
    },
  );

  it("declares no version that the snapshot does not know yet (append it there on purpose)", () => {
    expect(erklaert.map((v) => v.version)).toEqual(snapshot.map((s) => s.version));
  });

  it("adds tables only: a later version never redeclares or deletes an earlier table", () => {
    const bekannt = new Set<string>();
    for (const v of SCHEMA_VERSIONEN) {
      for (const [tabelle, felder] of Object.entries(v.stores)) {
        expect(bekannt.has(tabelle), `${tabelle} in version ${v.version}`).toBe(false);
        expect(felder, `${tabelle} in version ${v.version}`).toBeTypeOf("string");
        bekannt.add(tabelle);
      }
    }
  });
});
