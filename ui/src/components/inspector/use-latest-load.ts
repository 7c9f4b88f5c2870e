// A sequence counter for loads that a newer one supersedes: only the latest may apply its answer.
import { useState } from 'react';

export interface LoadSequence {
  /** Starts a load; the returned test says whether it is still the latest. */
  next(): () => boolean;
}

export function createLoadSequence(): LoadSequence {
  let counter = 0;
  return {
    next() {
      const mine = ++counter;
      return () => mine === counter;
    },
  };
}

/** One stable sequence for the component's lifetime. */
export function useLoadSequence(): LoadSequence {
  const [sequence] = useState(createLoadSequence);
  return sequence;
}
