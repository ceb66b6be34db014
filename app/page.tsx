import Link from "next/link";

export default function Startseite() {
  return (
    <main className="mx-auto max-w-3xl p-8">
      <h1 className="text-4xl font-bold">Norvelta</h1>
      <p className="mt-2 text-mut">Lager und Inventur für Handwerk und Werkstatt.</p>
      <div className="mt-6 flex gap-3">
        <Link className="btn btn-acc" href="/registrieren">
          Registrieren
        </Link>
        <Link className="btn" href="/registrieren?modus=anmelden">
          Anmelden
        </Link>
      </div>
    </main>
  );
}
