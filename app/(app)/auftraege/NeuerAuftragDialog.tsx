"use client";
import { AlertTriangle, X } from "lucide-react";
import { useMemo, useState } from "react";
import { fehlerTextform } from "@/basis/fehler";
import { DialogFuss, Feld, SuchFeld, TextFeld } from "@/frame/Formular";
import { Modal } from "@/frame/Modal";
import { useAlleArtikel } from "@/store/artikelCache";
import { auftragAnlegen } from "@/store/auftraege";
import { formatEuro, formatMenge, parseZahl } from "@/basis/format";
import { kundenSortieren } from "@/store/kunden";
import { artikelLabel } from "@/basis/labels";
import type { ArtikelEintrag, AuftragPosition, Kunde } from "@/basis/typen";

const TREFFER = 6;

export function NeuerAuftragDialog({
  kunden,
  onClose,
}: {
  kunden: Kunde[] | undefined;
  onClose: () => void;
}) {
  const artikel = useAlleArtikel();
  if (!artikel) return null;
  return (
    <Modal titel="Neuer Auftrag" onClose={onClose} breit>
      <Formular artikel={artikel} kunden={kunden ?? []} onClose={onClose} />
    </Modal>
  );
}

/** The first matches in key order, over name and number, leaving out articles already added. */
function treffer(
  artikel: readonly ArtikelEintrag[],
  suchtexte: readonly string[],
  suche: string,
  schonDa: ReadonlySet<number>,
): ArtikelEintrag[] {
  const q = suche.trim().toLowerCase();
  if (!q) return [];
  const aus: ArtikelEintrag[] = [];
  for (let i = 0; i < artikel.length && aus.length < TREFFER; i++) {
    if (suchtexte[i].includes(q) && !schonDa.has(artikel[i].id)) aus.push(artikel[i]);
  }
  return aus;
}

function Formular({
  artikel,
  kunden,
  onClose,
}: {
  artikel: ArtikelEintrag[];
  kunden: Kunde[];
  onClose: () => void;
}) {
  const [kunde, setKunde] = useState("");
  const [notiz, setNotiz] = useState("");
  const [angebot, setAngebot] = useState(false);
  const [suche, setSuche] = useState("");
  const [positionen, setPositionen] = useState<AuftragPosition[]>([]);
  const [mengen, setMengen] = useState<Record<number, string>>({});
  const [fehler, setFehler] = useState("");
  const [speichert, setSpeichert] = useState(false);

  // Lower-cased once per change of the articles, so a keystroke only compares.
  const suchtexte = useMemo(
    () => artikel.map((a) => `${a.name ?? ""}\u0000${a.artikelnummer ?? ""}`.toLowerCase()),
    [artikel],
  );
  const nachId = useMemo(() => new Map(artikel.map((a) => [a.id, a])), [artikel]);
  const vorschlaege = useMemo(() => kundenSortieren(kunden).map((k) => k.name ?? ""), [kunden]);
  const schonDa = useMemo(() => new Set(positionen.map((p) => p.articleId)), [positionen]);
  const gefunden = useMemo(
    () => treffer(artikel, suchtexte, suche, schonDa),
    [artikel, suchtexte, suche, schonDa],
  );
  const summe = positionen.reduce((s, p) => s + p.menge * (p.vkPreis ?? 0), 0);

  function hinzufuegen(a: ArtikelEintrag) {
    setPositionen((alt) => [
      ...alt,
      {
        articleId: a.id,
        label: artikelLabel(a),
        einheit: a.einheit,
        menge: 1,
        vkPreis: a.vkPreis ?? null,
      },
    ]);
    setMengen((alt) => ({ ...alt, [a.id]: "1" }));
    setSuche("");
  }

  function mengeAendern(articleId: number, text: string) {
    setMengen((alt) => ({ ...alt, [articleId]: text }));
    const n = parseZahl(text);
    // An invalid text keeps the last valid quantity for the sum and the stock warning.
    if (n !== null && n > 0) {
      setPositionen((alt) => alt.map((p) => (p.articleId === articleId ? { ...p, menge: n } : p)));
    }
  }

  async function speichern() {
    setFehler("");
    if (positionen.length === 0) {
      setFehler("Bitte mindestens eine Position hinzufügen.");
      return;
    }
    const fertig: AuftragPosition[] = [];
    for (const p of positionen) {
      const n = parseZahl(mengen[p.articleId] ?? "");
      if (n === null || n <= 0) {
        setFehler(`Bitte eine gültige Menge für „${p.label}" eingeben.`);
        return;
      }
      fertig.push({ ...p, menge: n });
    }
    setSpeichert(true);
    try {
      await auftragAnlegen({
        kunde: kunde.trim(),
        status: angebot ? "angebot" : "offen",
        positionen: fertig,
        notiz: notiz.trim(),
      });
      onClose();
    } catch (e) {
      setFehler(fehlerTextform(e));
      setSpeichert(false);
    }
  }

  return (
    <div className="space-y-4">
      <div className="grid gap-3 sm:grid-cols-2">
        <TextFeld
          label="Kunde / Auftraggeber"
          id="auftrag-kunde"
          autoFokus
          placeholder="z. B. Kelbring Sanitär GmbH"
          vorschlaege={{ id: "auftrag-kunden", werte: vorschlaege }}
          wert={kunde}
          onWert={setKunde}
        />
        <TextFeld
          label="Notiz (optional)"
          id="auftrag-notiz"
          placeholder="z. B. Baustelle Hafenstraße"
          wert={notiz}
          onWert={setNotiz}
        />
      </div>

      <div>
        <Feld label="Artikel hinzufügen" id="auftrag-artikelsuche">
          <SuchFeld
            id="auftrag-artikelsuche"
            placeholder="Artikelnummer oder Name suchen …"
            value={suche}
            onChange={(e) => setSuche(e.target.value)}
          />
        </Feld>
        {gefunden.length > 0 && (
          <ul className="mt-1 overflow-hidden rounded-lg border border-line" aria-label="Treffer">
            {gefunden.map((a) => (
              <li key={a.id}>
                <button
                  type="button"
                  className="flex w-full items-center justify-between gap-3 px-3 py-2 text-left text-sm hover:bg-bg2"
                  onClick={() => hinzufuegen(a)}
                >
                  <span className="min-w-0">
                    <span className="block truncate font-medium">{a.name}</span>
                    <span className="font-mono text-xs text-mut">{a.artikelnummer}</span>
                  </span>
                  <span className="text-xs whitespace-nowrap text-mut">
                    {formatMenge(a.menge, a.einheit) + " auf Lager"}
                  </span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>

      {positionen.length > 0 && (
        <div className="overflow-x-auto">
          <table className="w-full border-collapse">
            <thead>
              <tr>
                <th className="th">Artikel</th>
                <th className="th w-28">Menge</th>
                <th className="th text-right">VK-Preis</th>
                <th className="th text-right">Summe</th>
                <th className="th w-10">
                  <span className="sr-only">Entfernen</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {positionen.map((p) => {
                const a = nachId.get(p.articleId);
                const knapp = a !== undefined && p.menge > a.menge;
                return (
                  <tr key={p.articleId}>
                    <td className="td">
                      <div>{p.label}</div>
                      {knapp && (
                        <div className="mt-0.5 flex items-center gap-1 text-xs text-warn">
                          <AlertTriangle size={12} aria-hidden="true" />
                          {"Nur " + formatMenge(a.menge, p.einheit) + " auf Lager"}
                        </div>
                      )}
                    </td>
                    <td className="td">
                      <input
                        className="input py-1 text-right"
                        type="text"
                        inputMode="decimal"
                        aria-label={`Menge für ${p.label}`}
                        value={mengen[p.articleId] ?? ""}
                        onChange={(e) => mengeAendern(p.articleId, e.target.value)}
                      />
                    </td>
                    <td className="td text-right whitespace-nowrap tabular-nums">
                      {p.vkPreis == null ? "–" : formatEuro(p.vkPreis)}
                    </td>
                    <td className="td text-right whitespace-nowrap tabular-nums">
                      {p.vkPreis == null ? "–" : formatEuro(p.menge * p.vkPreis)}
                    </td>
                    <td className="td">
                      <button
                        type="button"
                        className="btn-icon"
                        title="Position entfernen"
                        aria-label={`${p.label} entfernen`}
                        onClick={() =>
                          setPositionen((alt) => alt.filter((q) => q.articleId !== p.articleId))
                        }
                      >
                        <X size={14} aria-hidden="true" />
                      </button>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
          <p className="mt-2 text-right text-sm">
            Auftragswert: <span className="font-semibold">{formatEuro(summe)}</span> (inkl. USt)
          </p>
        </div>
      )}

      <label className="flex items-center gap-2 text-sm">
        <input type="checkbox" checked={angebot} onChange={(e) => setAngebot(e.target.checked)} />
        <span>
          Erst als <b>Angebot</b> anlegen (Kunde muss noch zusagen)
        </span>
      </label>

      <DialogFuss
        fehler={fehler}
        onAbbrechen={onClose}
        weiter={angebot ? "Angebot anlegen" : "Auftrag anlegen"}
        onWeiter={() => void speichern()}
        gesperrt={speichert || positionen.length === 0}
      />
    </div>
  );
}
