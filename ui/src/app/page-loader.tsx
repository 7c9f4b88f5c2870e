import { Suspense, type ReactNode } from 'react';
import { Spinner } from '@/components/ui/logo';

/** Shown while a page's file is being fetched. */
export function PageLoader({ children }: { children: ReactNode }) {
  return (
    <Suspense
      fallback={
        <div data-slot="page-loader" className="flex min-h-[50vh] items-center justify-center gap-2 text-muted-foreground">
          <Spinner />
          <span>Loading…</span>
        </div>
      }
    >
      {children}
    </Suspense>
  );
}
