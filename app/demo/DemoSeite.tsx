"use client";
import { LoaderCircle } from "lucide-react";
import { useEffect } from "react";
import { aktivesKonto } from "@/accounts/konten";
import { demoStarten } from "@/frame/demoModus";

export function DemoSeite() {
  useEffect(() => {
    // A signed-in user keeps working on the own data; demo mode is only for visitors.
    if (!aktivesKonto()) demoStarten();
    // A full page load, so the next page binds the identity and opens its database.
    location.assign("/dashboard");
  }, []);

  return (
    <div className="flex min-h-screen items-center justify-center">
      <p className="text-sm text-mut">
        <LoaderCircle size={16} className="inline animate-spin align-[-3px]" />
        {" Demo wird gestartet …"}
      </p>
    </div>
  );
}
