// ESLint for the interface: the recommended JavaScript and TypeScript rules and
// the rules of hooks. ESLint, its plugins and the TypeScript they parse with
// live in lint/ with a lock of their own, since typescript-eslint does not
// support the TypeScript the interface builds with. Run by `make lint`.
import { createRequire } from 'node:module';

const require = createRequire(new URL('./lint/package.json', import.meta.url));
const js = require('@eslint/js');
const tseslint = require('typescript-eslint');
const reactHooks = require('eslint-plugin-react-hooks');
const globals = require('globals');

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**', 'lint/**'] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    files: ['src/**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      // A warning: a missing dependency is often deliberate (an effect that
      // must run once per open); the output lists them for review.
      'react-hooks/exhaustive-deps': 'warn',
    },
    languageOptions: { globals: globals.browser },
  },
  {
    // Tests poke at loosely typed command payloads.
    files: ['src/**/*.test.{ts,tsx}', 'src/test/**'],
    rules: { '@typescript-eslint/no-explicit-any': 'off' },
  },
  {
    files: ['bridge/**/*.js'],
    languageOptions: { sourceType: 'script', globals: globals.browser },
  },
  {
    // Build scripts run in Node; render-icons.mjs also hands code to a browser page.
    files: ['eslint.config.js', '*.config.ts', 'scripts/**/*.mjs'],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
);
