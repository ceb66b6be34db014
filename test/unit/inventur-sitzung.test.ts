import { describe, expect, it } from "vitest";
import {
  INVENTUR_SCHLUESSEL,
  sitzungBeenden,
  sitzungLesen,
  sitzungPruefen,
  sitzungStarten,
  zaehlungSchreiben,
} from "@/store/inventur";

const DB = "norvelta-kabc";
const START = "2026-12-14T09:00:00.000Z";

describe("sitzungPruefen", () => {
  it.each<[string, string | null, string]>([
    ["nothing stored", null, "keine"],
    ["unreadable JSON", "{startedAt:", "keine"],
    ["null", "null", "keine"],
    ["a list", `[{"startedAt":"${START}","counts":{}}]`, "keine"],
    ["a number", "42", "keine"],
    ["no counts", `{"startedAt":"${START}"}`, "keine"],
    ["counts as a list", `{"startedAt":"${START}","counts":["1"]}`, "keine"],
    ["startedAt no date", `{"startedAt":"gestern","counts":{}}`, "keine"],
    ["startedAt no text", `{"startedAt":1765702800000,"counts":{}}`, "keine"],
    ["a count that is no text", `{"startedAt":"${START}","counts":{"1":"2","2":3}}`, "keine"],
    [
      "a database name that is no text",
      `{"startedAt":"${START}","counts":{},"datenbank":7}`,
      "keine",
    ],
    [
      "another database",
      `{"startedAt":"${START}","counts":{},"datenbank":"norvelta-demo"}`,
      "fremd",
    ],
    // Counts written before the field existed belong to whichever database is open.
    ["no database name", `{"startedAt":"${START}","counts":{"1":"abc"}}`, "eigen"],
    ["this database", `{"startedAt":"${START}","counts":{},"datenbank":"${DB}"}`, "eigen"],
  ])("%s → %s", (_fall, text, art) => {
    expect(sitzungPruefen(text, DB).art).toBe(art);
  });

  it("keeps every count text as typed, also empty, negative and unreadable ones", () => {
    const text = JSON.stringify({
      startedAt: START,
      counts: { 1: "12,5", 2: "", 3: "-3", 4: "x" },
    });
    expect(sitzungPruefen(text, DB)).toEqual({
      art: "eigen",
      sitzung: { startedAt: START, counts: { 1: "12,5", 2: "", 3: "-3", 4: "x" }, datenbank: DB },
    });
  });
});

describe("the running count across windows", () => {
  const gespeichert = () => JSON.parse(localStorage.getItem(INVENTUR_SCHLUESSEL) ?? "null");

  it("starts with the database name and merges the counts of two windows key by key", () => {
    const sitzung = sitzungStarten(DB, new Date(START));
    expect(gespeichert()).toEqual({ startedAt: START, counts: {}, datenbank: DB });
    // Both windows hold the same start; each writes only its own key over what is stored now.
    zaehlungSchreiben(sitzung.startedAt, 1, "12,5", DB);
    const b = zaehlungSchreiben(sitzung.startedAt, 2, "3", DB);
    zaehlungSchreiben(sitzung.startedAt, 1, "12,75", DB);
    expect(gespeichert().counts).toEqual({ 1: "12,75", 2: "3" });
    expect(b).toEqual({
      art: "eigen",
      sitzung: { startedAt: START, counts: { 1: "12,5", 2: "3" }, datenbank: DB },
    });
  });

  it.each<[string, () => void, string]>([
    ["ended in another window", () => localStorage.removeItem(INVENTUR_SCHLUESSEL), "keine"],
    [
      "replaced by a new count",
      () => sitzungStarten(DB, new Date("2026-12-15T08:00:00.000Z")),
      "eigen",
    ],
    ["replaced by another data set's count", () => sitzungStarten("norvelta-demo"), "fremd"],
  ])("writes nothing when the count was %s, and follows what is stored", (_fall, anders, art) => {
    sitzungStarten(DB, new Date(START));
    anders();
    const vorher = localStorage.getItem(INVENTUR_SCHLUESSEL);
    const stand = zaehlungSchreiben(START, 1, "5", DB);
    expect(stand.art).toBe(art);
    expect(localStorage.getItem(INVENTUR_SCHLUESSEL)).toBe(vorher);
  });

  it("ending removes only the page's own count", () => {
    sitzungStarten("norvelta-demo", new Date(START));
    sitzungBeenden(START, DB);
    expect(sitzungLesen("norvelta-demo").art).toBe("eigen");
    sitzungStarten(DB, new Date("2026-12-15T08:00:00.000Z"));
    sitzungBeenden(START, DB);
    expect(sitzungLesen(DB).art).toBe("eigen");
    sitzungBeenden("2026-12-15T08:00:00.000Z", DB);
    expect(localStorage.getItem(INVENTUR_SCHLUESSEL)).toBeNull();
  });
});
