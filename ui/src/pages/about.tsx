// AboutPage (/about): a short summary of how Velmor is built, reached only by its address.
// Static texts only; it calls nothing.
import { useTranslation } from 'react-i18next';

function Card({ title, lines }: { title: string; lines: string[] }) {
  return (
    <div className="flex flex-col gap-6 rounded-[18px] border bg-card py-6 text-card-foreground shadow-sm">
      <h2 className="px-6 leading-none font-semibold">{title}</h2>
      <div className="flex flex-col gap-2 px-6">
        {lines.map((line) => (
          <p key={line} className="text-sm text-muted-foreground">
            {line}
          </p>
        ))}
      </div>
    </div>
  );
}

export default function AboutPage() {
  const { t } = useTranslation();
  return (
    <section data-page="about" className="mx-auto flex w-full max-w-5xl flex-col gap-6 px-4 py-8">
      <h1 className="text-[30px] leading-tight font-semibold">{t('about.title')}</h1>
      <p className="text-muted-foreground">{t('about.description')}</p>
      <Card
        title={t('about.commandSurface')}
        lines={[t('about.cmdAddVolume'), t('about.cmdScanVolume'), t('about.cmdListVolumes'), t('about.cmdSearchFiles')]}
      />
      <Card
        title={t('about.backendResponsibilities')}
        lines={[
          t('about.backendFingerprint'), t('about.backendSchema'), t('about.backendIncremental'), t('about.backendExclusions'),
        ]}
      />
    </section>
  );
}
