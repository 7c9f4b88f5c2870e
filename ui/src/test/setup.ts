import { afterEach } from 'vitest';
import { cleanup, configure } from '@testing-library/react';

// The suite runs beside other builds on a busy machine: a wait for a lazily loaded page gets
// five seconds instead of one before it counts as failed.
configure({ asyncUtilTimeout: 5_000 });

afterEach(() => {
  cleanup();
  localStorage.clear();
});
