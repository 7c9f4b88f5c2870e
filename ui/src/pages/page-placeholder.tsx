import type { ReactNode } from 'react';

/** Frame of a page whose content is still to come: its title, inside the layout. */
export function PagePlaceholder({ page, title, children }: { page: string; title: string; children?: ReactNode }) {
  return (
    <section data-page={page} className="mx-auto flex w-full max-w-5xl flex-col gap-4 py-6">
      <h1 className="font-display text-2xl font-semibold">{title}</h1>
      {children}
    </section>
  );
}
