// The logo mark: three shapes in a 727.31-unit square, each turning about the centre.
export const LOGO_VIEW_BOX = '0 0 727.31 727.31';

export const LOGO_SHAPES = [
  // outer ring, open on one side
  'M363.65 40a323.65 323.65 0 1 0 228.86 94.8l-45.25 45.25A259.65 259.65 0 1 1 363.65 104Z',
  // middle arc
  'M363.65 160a203.65 203.65 0 0 1 203.65 203.65h-64A139.65 139.65 0 0 0 363.65 224Z',
  // inner disc with a notch
  'M363.65 283.65a80 80 0 1 1-80 80h48a32 32 0 1 0 32-32Z',
] as const;
