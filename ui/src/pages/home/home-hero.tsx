// The home page's hero: the logo, which spins one round, beside the product name, and the search pill that
// opens the global search with its trimmed text. Page thread.
import { useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useNavigate } from 'react-router';
import { MagnifyingGlass } from '@phosphor-icons/react';
import { Logo } from '@/components/ui/logo';
import { searchTarget } from './home-logic';

export function HomeHero() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const [text, setText] = useState('');
  const [focused, setFocused] = useState(false);
  const submit = () => navigate(searchTarget(text));

  return (
    <div className="home-hero flex w-full flex-col items-center gap-8">
      <div className="flex items-center gap-4 md:gap-5">
        <span className="text-foreground">
          <Logo form="spinning" spin="once" tone="current" size={80} className="md:hidden" />
          <Logo form="spinning" spin="once" tone="current" size={96} className="max-md:hidden" />
        </span>
        <h1 className="font-display text-6xl font-bold tracking-tight md:text-7xl">Velmor</h1>
      </div>
      <form
        role="search"
        data-slot="home-search"
        data-focused={focused}
        className="home-search-pill native-glass flex h-16 w-full max-w-2xl items-center gap-3 rounded-full pr-2 pl-6"
        onSubmit={(event) => {
          event.preventDefault();
          submit();
        }}
      >
        <MagnifyingGlass aria-hidden="true" className="size-5 shrink-0 text-muted-foreground" />
        <input
          type="text"
          value={text}
          onChange={(event) => setText(event.target.value)}
          onFocus={() => setFocused(true)}
          onBlur={() => setFocused(false)}
          placeholder={t('home.searchPlaceholder')}
          aria-label={t('home.searchAria')}
          className="h-full min-w-0 flex-1 bg-transparent text-lg outline-none placeholder:text-muted-foreground/80"
        />
        <button
          type="submit"
          aria-label={t('home.searchAria')}
          className="ui-button-primary inline-flex size-12 shrink-0 items-center justify-center !rounded-full text-primary-foreground outline-none focus-visible:ring-[3px] focus-visible:ring-ring/50"
        >
          <MagnifyingGlass weight="bold" className="size-5" />
        </button>
      </form>
    </div>
  );
}
