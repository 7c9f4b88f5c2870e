// Pieces the organisation dialogs share: the small upper-case field caption with its icon
// and the Cancel / primary footer with the busy state.
import type { ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '@/components/ui/button';
import { joinClassNames } from '@/lib/class-names';

export function FieldCaption({ icon, htmlFor, children, className }: { icon?: ReactNode; htmlFor?: string; children: ReactNode; className?: string }) {
  return (
    <label
      htmlFor={htmlFor}
      className={joinClassNames(
        'flex items-center gap-1.5 text-[11px] font-semibold tracking-[0.06em] text-muted-foreground uppercase',
        className,
      )}
    >
      {icon !== undefined && <span className="flex shrink-0 items-center [&_svg]:size-3.5">{icon}</span>}
      {children}
    </label>
  );
}

export function DialogButtons({
  busy, disabled, busyLabel, label, onCancel, onConfirm, busyIcon, confirmClassName,
}: {
  busy: boolean;
  disabled?: boolean;
  busyLabel: string;
  label: string;
  onCancel: () => void;
  onConfirm: () => void;
  busyIcon?: ReactNode;
  confirmClassName?: string;
}) {
  const { t } = useTranslation();
  return (
    <>
      <Button variant="ghost" disabled={busy} onClick={onCancel} data-action="cancel">
        {t('common.cancel')}
      </Button>
      <Button disabled={busy || disabled} onClick={onConfirm} className={confirmClassName} data-action="confirm">
        {busy && busyIcon}
        {busy ? busyLabel : label}
      </Button>
    </>
  );
}
