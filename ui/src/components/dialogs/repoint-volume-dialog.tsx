// Asks before a scan moves a catalog volume to another root folder of the same disk. The host
// awaits the answer of `ask`; Cancel, Escape and the backdrop all answer no. Page script thread.
import { useCallback, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { HardDrives } from '@phosphor-icons/react';
import { Button } from '@/components/ui/button';
import {
  AlertDialog, AlertDialogCancel, AlertDialogContent, AlertDialogDescription, AlertDialogFooter, AlertDialogHeader,
  AlertDialogTitle,
} from '@/components/ui/dialog';
import { findVolumeToRepoint } from '@/lib/volume-repoint';
import type { Volume } from '@/lib/types';

interface Question {
  volume: Volume;
  path: string;
}

/** The question and its dialog; `confirmRoot` resolves true when the root may be added as it is. */
export function useRepointQuestion() {
  const { t } = useTranslation();
  const [question, setQuestion] = useState<Question | null>(null);
  const answer = useRef<((yes: boolean) => void) | null>(null);

  const reply = useCallback((yes: boolean) => {
    answer.current?.(yes);
    answer.current = null;
    setQuestion(null);
  }, []);

  const confirmRoot = useCallback(async (rootPath: string): Promise<boolean> => {
    const volume = await findVolumeToRepoint(rootPath);
    if (!volume) return true;
    answer.current?.(false);
    return new Promise<boolean>((resolve) => {
      answer.current = resolve;
      setQuestion({ volume, path: rootPath });
    });
  }, []);

  const dialog = (
    <AlertDialog open={question !== null} onOpenChange={(open) => !open && reply(false)}>
      <AlertDialogContent className="sm:max-w-[480px]" data-dialog="repoint-volume">
        <AlertDialogHeader className="items-center text-center sm:items-start sm:text-left">
          <span className="mb-1 flex size-11 items-center justify-center rounded-full bg-primary/12 text-primary">
            <HardDrives size={22} weight="duotone" />
          </span>
          <AlertDialogTitle>{t('addVolume.repointTitle')}</AlertDialogTitle>
          <AlertDialogDescription className="break-words">
            {question &&
              t('addVolume.repointDescription', { name: question.volume.name, root: question.volume.rootPath, path: question.path })}
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel>{t('common.cancel')}</AlertDialogCancel>
          <Button onClick={() => reply(true)} data-action="repoint-confirm">
            {t('addVolume.repointConfirm')}
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );

  return { confirmRoot, dialog };
}
