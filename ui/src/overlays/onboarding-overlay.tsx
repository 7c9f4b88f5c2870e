// OnboardingOverlay: the first-run layer over the layout. Three statements, then the final
// step that adds and indexes the first disk or skips; it sets onboardingCompleted when it ends.
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useTranslation } from 'react-i18next';
import { toast } from 'sonner';
import { CheckCircle } from '@phosphor-icons/react';
import { useRepointQuestion } from '@/components/dialogs/repoint-volume-dialog';
import { Button } from '@/components/ui/button';
import { Logo, Spinner } from '@/components/ui/logo';
import { formatBytes, isDesktopRuntime } from '@/lib/backend';
import { DRAG_REGION_ATTRIBUTE } from '@/lib/bridge';
import { joinClassNames } from '@/lib/class-names';
import type { ScanResult, Volume } from '@/lib/types';
import { useAppStore } from '@/stores/app-store';
import { runOnboardingStart, type OnboardingPhase } from './onboarding-flow';
import { ProgressBar } from './progress-bar';
import './overlays.css';

export const ONBOARDING_STEPS = 4;
export const ONBOARDING_FADE_MS = 500;
export const ONBOARDING_DONE_PAUSE_MS = 700;
const SLOGANS = ['onboarding.slogan1', 'onboarding.slogan2', 'onboarding.slogan3'];

const dragRegion = { [DRAG_REGION_ATTRIBUTE]: '' };

export function OnboardingOverlay() {
  const open = !useAppStore((state) => state.onboardingCompleted);
  const [closing, setClosing] = useState(false);
  const [session, setSession] = useState(0);
  const wasOpen = useRef(false);

  // Each opening starts a fresh run (a new session remounts the content and its state).
  useEffect(() => {
    if (open && !wasOpen.current) {
      setClosing(false);
      setSession((value) => value + 1);
    }
    wasOpen.current = open;
  }, [open]);

  useEffect(() => {
    if (!closing) return;
    const timer = window.setTimeout(() => {
      useAppStore.getState().completeOnboarding();
      setClosing(false);
    }, ONBOARDING_FADE_MS);
    return () => window.clearTimeout(timer);
  }, [closing]);

  if (!open && !closing) return null;
  return <OnboardingContent key={session} closing={closing} onFinish={() => setClosing(true)} />;
}

function OnboardingContent({ closing, onFinish }: { closing: boolean; onFinish(): void }) {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const [step, setStep] = useState(0);
  const [leaving, setLeaving] = useState<number | null>(null);
  const [phase, setPhase] = useState<OnboardingPhase>('idle');
  const [volume, setVolume] = useState<Volume | null>(null);
  const [result, setResult] = useState<ScanResult | null>(null);
  const alive = useRef(true);
  useEffect(() => () => void (alive.current = false), []);
  const repoint = useRepointQuestion();

  const finish = () => {
    void navigate('/');
    onFinish();
  };

  const start = async () => {
    if (!isDesktopRuntime()) return finish();
    const hooks = {
      setPhase: (value: OnboardingPhase) => alive.current && setPhase(value),
      setVolume: (value: Volume | null) => alive.current && setVolume(value),
      setResult: (value: ScanResult | null) => alive.current && setResult(value),
      confirmRoot: repoint.confirmRoot,
    };
    let outcome;
    try {
      outcome = await runOnboardingStart(hooks);
    } catch (failure) {
      outcome = { failed: failure };
    }
    if (outcome === 'cancelled') return;
    if (outcome === 'done') {
      void navigate('/');
      window.setTimeout(() => alive.current && onFinish(), ONBOARDING_DONE_PAUSE_MS);
      return;
    }
    const failure = outcome.failed;
    toast.error(failure instanceof Error ? failure.message : t('onboarding.selectDiskFailed'));
  };

  const busy = phase === 'adding' || phase === 'scanning';
  const advance = () => {
    setLeaving(step);
    setStep((value) => Math.min(3, value + 1));
  };

  return (
    <div
      data-slot="onboarding-overlay"
      data-closing={closing || undefined}
      className={joinClassNames(
        'onboarding-layer absolute inset-0 z-50 flex flex-col overflow-hidden text-foreground',
        'transition-opacity duration-500 ease-[cubic-bezier(0.22,1,0.36,1)]',
        closing && 'pointer-events-none opacity-0',
      )}
    >
      <div aria-hidden="true" className="onboarding-backdrop absolute inset-0" />
      <div aria-hidden="true" className="onboarding-grid absolute inset-0" />
      <div aria-hidden="true" className="onboarding-orb onboarding-orb-a absolute" />
      <div aria-hidden="true" className="onboarding-orb onboarding-orb-b absolute" />
      <div aria-hidden="true" className="absolute -right-20 -bottom-20 text-foreground/30 opacity-50">
        <Logo form="spinning" tone="current" size={340} />
      </div>

      <div className="drag-region relative flex h-14 shrink-0 items-center justify-end px-5" {...dragRegion}>
        <Button variant="ghost" size="sm" className="no-drag" disabled={busy} onClick={finish}>
          {t('onboarding.skip')}
        </Button>
      </div>

      <div className="relative flex flex-1 flex-col items-center justify-center gap-8 px-8 pb-20">
        <span data-slot="onboarding-step" className="native-glass rounded-full px-3 py-1 text-xs font-medium text-muted-foreground">
          {t('onboarding.step', { current: Math.min(step + 1, ONBOARDING_STEPS), total: ONBOARDING_STEPS })}
        </span>

        {step < 3 ? (
          <div className="relative flex min-h-40 w-full max-w-3xl flex-col items-center gap-10">
            <div className="relative grid w-full place-items-center">
              {leaving !== null && leaving < 3 && (
                <h1
                  key={`leave-${leaving}`}
                  aria-hidden="true"
                  className="onboarding-statement-leave col-start-1 row-start-1 text-center font-display text-5xl font-semibold tracking-tight"
                  onAnimationEnd={() => setLeaving(null)}
                >
                  {t(SLOGANS[leaving])}
                </h1>
              )}
              <h1
                key={`enter-${step}`}
                data-slot="onboarding-statement"
                className="onboarding-statement-enter col-start-1 row-start-1 text-center font-display text-5xl font-semibold tracking-tight"
              >
                {t(SLOGANS[step])}
              </h1>
            </div>
            <Button size="lg" onClick={advance}>
              {t('onboarding.continue')}
            </Button>
          </div>
        ) : (
          <div data-slot="onboarding-final" className="onboarding-statement-enter flex w-full max-w-xl flex-col items-center gap-6 text-center">
            <div className="flex items-center gap-4">
              <span className="onboarding-wiggle inline-flex">
                <Logo size={56} />
              </span>
              <div className="text-left">
                <div className="text-xs font-medium tracking-wide text-muted-foreground uppercase">Offline Catalog</div>
                <div className="font-display text-4xl font-semibold">Velmor</div>
              </div>
            </div>
            <p className="text-base text-muted-foreground">{t('onboarding.finalDescription')}</p>
            {phase === 'idle' && (
              <div className="flex flex-wrap items-center justify-center gap-3">
                <Button size="lg" onClick={() => void start()}>
                  {t('onboarding.start')}
                </Button>
                <Button size="lg" variant="ghost" onClick={finish}>
                  {t('onboarding.skipForNow')}
                </Button>
              </div>
            )}
            {busy && (
              <div data-slot="onboarding-progress" className="native-panel flex w-full items-center gap-3 rounded-2xl p-4 text-left">
                <Spinner size={20} />
                <div className="min-w-0">
                  <div className="truncate font-medium">
                    {t('onboarding.indexingInProgress', { name: volume?.name ?? t('common.volume') })}
                  </div>
                  <div className="text-sm text-muted-foreground">{t('blockingOverlay.indexingDescription')}</div>
                </div>
              </div>
            )}
            {phase === 'done' && result && (
              <div data-slot="onboarding-done" className="native-panel flex w-full flex-col gap-3 rounded-2xl p-4 text-left">
                <div className="flex items-center gap-2 font-medium">
                  <CheckCircle weight="fill" className="size-5 text-primary" />
                  {t('onboarding.indexingDone')}
                </div>
                <ProgressBar value={100} />
                <div className="text-sm text-muted-foreground tabular-nums">
                  {`${t('addVolume.scannedFiles')}: ${result.scannedFiles.toLocaleString(i18n.language)} - ${t('addVolume.scannedData')}: ${formatBytes(result.scannedBytes)}`}
                </div>
                <div className="text-sm">{t('onboarding.redirectingHome')}</div>
              </div>
            )}
          </div>
        )}
      </div>
      {repoint.dialog}
    </div>
  );
}
