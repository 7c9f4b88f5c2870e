// The notice a page shows in place of its view: outside the desktop shell, where the catalog is
// out of reach and the view's requests are never started, or when the address lacks what the
// view needs. Page script thread.
import type { ReactNode } from 'react';
import { isDesktopRuntime } from '@/lib/backend';

/** The page's frame with one muted line; the heading is there for assistive technology. */
export function PageNotice({ page, heading, children }: { page: string; heading: string; children: ReactNode }) {
  return (
    <section data-page={page} className="flex h-full items-center justify-center text-sm text-muted-foreground">
      <h1 className="sr-only">{heading}</h1>
      {children}
    </section>
  );
}

/** The view inside the desktop shell; elsewhere the notice, and the view is never mounted. */
export function DesktopOnly({ page, heading, notice, children }: { page: string; heading: string; notice: string; children: ReactNode }) {
  if (!isDesktopRuntime()) return <PageNotice page={page} heading={heading}>{notice}</PageNotice>;
  return children;
}
