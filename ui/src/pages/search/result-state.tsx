// What the browsing pages (explorer, search, timeline) show in the result area in place of
// items: a spinner line while the first answer is awaited, or a large faded icon over one line.
// `slot` and `state` name it for the tests and the benchmark.
import type { ReactNode } from 'react';
import { Spinner } from '@/components/ui/logo';

export function LoadingState({ slot, state, text }: { slot: string; state: string; text: string }) {
  return (
    <div data-slot={slot} data-state={state} className="flex h-full items-center justify-center gap-2 text-sm text-muted-foreground">
      <Spinner size={18} />
      {text}
    </div>
  );
}

export function EmptyState({ slot, state, icon, text }: { slot: string; state: string; icon: ReactNode; text: string }) {
  return (
    <div data-slot={slot} data-state={state} className="flex h-full flex-col items-center justify-center gap-3 p-8 text-center">
      {icon}
      <p className="max-w-sm text-sm text-muted-foreground">{text}</p>
    </div>
  );
}
