"use client";
import { ThemeUmschalter } from "@/frame/ThemeUmschalter";

export function DashboardSeite() {
  return (
    <main className="p-6">
      <div className="flex items-center justify-between">
        <h1 className="text-2xl font-bold">Dashboard</h1>
        <ThemeUmschalter kompakt />
      </div>
    </main>
  );
}
