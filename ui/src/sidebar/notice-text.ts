// What an error notice says: the message of an error the interface raised itself, else the
// view's own fallback text (a failure text of the core is not shown).
import { t } from '@/i18n';

export function noticeText(failure: unknown, fallbackKey: string): string {
  return failure instanceof Error && failure.message !== '' ? failure.message : t(fallbackKey);
}
