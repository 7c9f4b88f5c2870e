// The frameless window's own buttons: hide to the tray, minimise, maximise or restore.
// A pill marked no-drag inside the sidebar's drag region. Page script thread only.
import { toast } from 'sonner';
import { useTranslation } from 'react-i18next';
import { hideMainWindow, isDesktopRuntime, minimizeMainWindow, toggleMainWindowFullscreen } from '@/lib/backend';
import { failureNotice } from '@/lib/failure-notice';

interface WindowButton {
  id: string;
  color: string;
  glyph: string;
  label: string;
  failure: string;
  run(): Promise<unknown>;
}

const BUTTONS: WindowButton[] = [
  { id: 'hide', color: '#ff5f57', glyph: '×', label: 'windowControls.hide', failure: 'windowControls.hideKo', run: hideMainWindow },
  {
    id: 'minimize', color: '#ffbd2e', glyph: '−', label: 'windowControls.minimize', failure: 'windowControls.minimizeKo',
    run: minimizeMainWindow,
  },
  {
    id: 'maximize', color: '#28c840', glyph: '+', label: 'windowControls.maximize', failure: 'windowControls.maximizeKo',
    run: toggleMainWindowFullscreen,
  },
];

export function WindowControls() {
  const { t } = useTranslation();
  const press = async (button: WindowButton) => {
    if (!isDesktopRuntime()) return;
    try {
      await button.run();
    } catch (failure) {
      toast.error(failureNotice(failure, t(button.failure)));
    }
  };
  return (
    <div
      data-slot="window-controls"
      className="no-drag group/window-controls flex items-center gap-2 rounded-full border border-sidebar-border/70 bg-background/40 px-2.5 py-1.5 group-data-[collapsible=icon]:flex-col group-data-[collapsible=icon]:px-1.5 group-data-[collapsible=icon]:py-2"
    >
      {BUTTONS.map((button) => (
        <button
          key={button.id}
          type="button"
          data-window-button={button.id}
          aria-label={t(button.label)}
          title={t(button.label)}
          onClick={() => void press(button)}
          className="no-drag flex size-3 items-center justify-center rounded-full text-[10px] leading-none font-bold text-black/60 shadow-[inset_0_0_0_0.5px_rgba(0,0,0,0.18)]"
          style={{ backgroundColor: button.color }}
        >
          <span aria-hidden="true" className="opacity-0 group-hover/window-controls:opacity-100">
            {button.glyph}
          </span>
        </button>
      ))}
    </div>
  );
}
