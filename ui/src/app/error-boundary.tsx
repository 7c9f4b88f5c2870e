import { Component, type ErrorInfo, type ReactNode } from 'react';
import { i18n } from '@/i18n';
import { Button } from '@/components/ui/button';

interface Props {
  children: ReactNode;
  fallback?: ReactNode;
}

/** Outermost catch of a failure while drawing; "Go Home" reloads the page at "/". */
export class AppErrorBoundary extends Component<Props, { error: unknown }> {
  state: { error: unknown } = { error: null };

  static getDerivedStateFromError(error: unknown) {
    return { error: error ?? new Error() };
  }

  componentDidCatch(error: unknown, info: ErrorInfo) {
    console.error('ErrorBoundary caught an error:', error, info);
  }

  private goHome = () => {
    this.setState({ error: null });
    window.location.assign('/');
  };

  render() {
    if (!this.state.error) return this.props.children;
    if (this.props.fallback !== undefined) return this.props.fallback;
    const message = (this.state.error as { message?: unknown }).message;
    const text = typeof message === 'string' && message !== '' ? message : i18n.t('errors.unexpectedBoundary');
    return (
      <div data-slot="error-boundary" role="alert" className="flex h-full flex-col items-center justify-center gap-4 p-8 text-center">
        <h1 className="text-2xl font-semibold">{i18n.t('errors.somethingWrong')}</h1>
        <p className="max-w-xl text-sm text-muted-foreground">{text}</p>
        <Button onClick={this.goHome}>{i18n.t('errors.goHome')}</Button>
      </div>
    );
  }
}
