"use client";
import { useEffect, useState } from "react";

/**
 * The address's query parameters, read once after mounting; `null` before. The static export
 * has no server, and `useSearchParams` would need a Suspense boundary there.
 */
export function useStartParameter(): URLSearchParams | null {
  const [param, setParam] = useState<URLSearchParams | null>(null);
  useEffect(() => setParam(new URLSearchParams(window.location.search)), []);
  return param;
}
