import { useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '@/components/ui/button';
import { isDesktopRuntime } from '@/lib/backend';
import { APP_VERSION, createUpdateFlow, type UpdateFlowState } from '@/lib/updater';

/** The settings row "App updates"; shown only inside the desktop shell. */
export function AppUpdatesRow() {
  const { t } = useTranslation();
  const [state, setState] = useState<UpdateFlowState>({ checking: false, installing: false });
  const flow = useRef<ReturnType<typeof createUpdateFlow> | null>(null);
  flow.current ??= createUpdateFlow(setState);
  if (!isDesktopRuntime()) return null;
  const label = state.installing ? t('updates.installing') : state.checking ? t('updates.checking') : t('updates.checkNow');
  return (
    <div data-slot="settings-row" data-row="updates" className="flex items-center justify-between gap-4 py-3">
      <div className="min-w-0">
        <div className="text-sm font-medium">{t('settings.updates')}</div>
        <div className="text-xs text-muted-foreground">{t('settings.updatesHint', { version: APP_VERSION })}</div>
      </div>
      <Button
        variant="outline"
        disabled={state.checking || state.installing}
        onClick={() => void flow.current?.runManualUpdateCheck()}
      >
        {label}
      </Button>
    </div>
  );
}
