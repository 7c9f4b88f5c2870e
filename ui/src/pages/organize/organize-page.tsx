// The frame of the tags and smart-folders pages: a centred column with its headings, and the
// titled panels inside it.
import type { ReactNode } from 'react';
import { joinClassNames } from '@/lib/class-names';

export function OrganizePage({ page, kicker, title, description, children }: {
  page: string;
  kicker: string;
  title: string;
  description: ReactNode;
  children: ReactNode;
}) {
  return (
    <section data-page={page} className="mx-auto flex h-full min-h-0 w-full max-w-[72rem] flex-col gap-4 overflow-y-auto px-1 pt-1 pb-4">
      <header className="flex flex-col gap-1 px-1">
        <p className="native-section-title">{kicker}</p>
        <h1 className="font-display text-2xl font-semibold tracking-tight">{title}</h1>
        <p className="text-sm text-muted-foreground">{description}</p>
      </header>
      {children}
    </section>
  );
}

export function OrganizePanel({ title, slot, grow = false, children }: { title: string; slot: string; grow?: boolean; children: ReactNode }) {
  return (
    <section data-slot={slot} className={joinClassNames('native-panel flex shrink-0 flex-col gap-3 p-4', grow && 'min-h-48 flex-1')}>
      <h2 className="text-sm font-semibold">{title}</h2>
      <div className={joinClassNames(grow && 'min-h-0 flex-1')}>{children}</div>
    </section>
  );
}
