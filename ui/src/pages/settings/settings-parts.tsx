// Building blocks of the settings page: the group card and its rows, the visibility switch
// and the theme toggle with its circular reveal. Page script thread.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { useTranslation } from 'react-i18next';
import { Eye, EyeSlash } from '@phosphor-icons/react';
import { TintedIcon } from '@/components/icons/tinted-icon';
import { ActionButton } from '@/components/ui/button';
import { revealRadius } from '@/lib/settings';
import { applyThemeClass, useTheme } from '@/theme/theme';

export const REVEAL_MS = 400;

export function SettingsGroup({ id, title, hint, children }: { id: string; title: string; hint: string; children: ReactNode }) {
  return (
    <section data-group={id} className="native-panel rounded-[22px] px-5 pt-4 pb-1">
      <h2 className="text-[15px] font-semibold">{title}</h2>
      <p className="mt-0.5 text-xs text-muted-foreground">{hint}</p>
      <div className="mt-3 divide-y border-t">{children}</div>
    </section>
  );
}

export function SettingsRow({ id, icon, name, hint, children, below }: {
  id: string; icon: ReactNode; name: string; hint: string; children?: ReactNode; below?: ReactNode;
}) {
  return (
    <div data-row={id} className="py-3">
      <div className="flex items-center gap-3">
        <span className="flex size-8 shrink-0 items-center justify-center rounded-[10px] bg-primary/10 text-primary [&_svg]:size-[18px]">
          {icon}
        </span>
        <div className="min-w-0 flex-1">
          <div className="text-sm font-medium">{name}</div>
          <div className="text-xs text-muted-foreground">{hint}</div>
        </div>
        {children && <div className="flex shrink-0 items-center gap-2">{children}</div>}
      </div>
      {below && <div className="mt-3 pl-11">{below}</div>}
    </div>
  );
}

export function VisibilityToggleButton({ visible, section = false, onToggle, name }: {
  visible: boolean; section?: boolean; onToggle(): void; name?: string;
}) {
  const { t } = useTranslation();
  const label = visible ? t(section ? 'sidebar.hideSection' : 'sidebar.hide') : t('settings.showInSidebar');
  return (
    <ActionButton
      active={visible}
      size="icon"
      title={label}
      aria-label={label}
      aria-pressed={visible}
      data-visibility={name}
      data-visible={visible}
      onClick={onToggle}
    >
      {visible ? <Eye weight="duotone" /> : <EyeSlash weight="duotone" />}
    </ActionButton>
  );
}

type TransitionDocument = Document & {
  startViewTransition?(update: () => void): { ready: Promise<void> };
};

export function ThemeToggleButton() {
  const { t } = useTranslation();
  const { resolvedTheme, setTheme } = useTheme();
  const button = useRef<HTMLButtonElement>(null);
  const [known, setKnown] = useState(false);
  useEffect(() => setKnown(true), []);
  const dark = known && resolvedTheme === 'dark';

  const toggle = () => {
    if (!known) return;
    const next = resolvedTheme === 'dark' ? 'light' : 'dark';
    const doc = document as TransitionDocument;
    const rect = button.current?.getBoundingClientRect();
    const still = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches;
    if (typeof doc.startViewTransition !== 'function' || !rect || still) {
      setTheme(next);
      return;
    }
    const x = rect.left + rect.width / 2;
    const y = rect.top + rect.height / 2;
    const radius = revealRadius(rect.left, rect.top, window.innerWidth, window.innerHeight);
    const transition = doc.startViewTransition(() => {
      flushSync(() => setTheme(next));
      applyThemeClass(next);
    });
    void transition.ready.then(() => {
      document.documentElement.animate(
        { clipPath: [`circle(0px at ${x}px ${y}px)`, `circle(${radius}px at ${x}px ${y}px)`] },
        { duration: REVEAL_MS, easing: 'ease-in-out', pseudoElement: '::view-transition-new(root)' },
      );
    }, () => {});
  };

  return (
    <ActionButton ref={button} size="icon" data-action="theme-toggle" aria-label={t('theme.toggle')} title={t('theme.title')} onClick={toggle}>
      <TintedIcon name={dark ? 'dark' : 'light'} size={20} />
    </ActionButton>
  );
}
