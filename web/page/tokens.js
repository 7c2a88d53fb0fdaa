// Colouring of the figure text by the engine's own tokenizer: a line is cut,
// folded and classified in the WebAssembly module exactly as the engine reads
// it, so a keyword is coloured as one where the engine takes it for one ("MI
// LIEU" and "milieu" included), and a name that looks like a keyword is not.
import { StreamLanguage } from '@codemirror/language';
import { TokenStyles } from './engine.js';

const tags = {
  name: 'variableName',
  construction: 'keyword',
  command: 'controlKeyword',
  macro: 'macroName',
  colourRole: 'typeName',
  colour: 'atom',
  number: 'number',
};

// The engine's tokens of a line, or null for a comment line; nothing is
// coloured until the module is there.
let tokensOf = () => [];
export function useTokenizer(tokenize) {
  tokensOf = tokenize;
}

export const figureLanguage = StreamLanguage.define({
  name: 'tramix',
  startState: () => ({ tokens: [], next: 0, comment: false }),
  copyState: (s) => ({ tokens: s.tokens, next: s.next, comment: s.comment }),
  token(stream, state) {
    if (stream.sol()) {
      const tokens = tokensOf(stream.string);
      state.comment = tokens === null;
      state.tokens = tokens ?? [];
      state.next = 0;
    }
    if (state.comment) {
      stream.skipToEnd();
      return 'comment';
    }
    const tokens = state.tokens;
    while (state.next < tokens.length && tokens[state.next].to <= stream.pos) ++state.next;
    const token = tokens[state.next];
    if (token && token.from <= stream.pos) {
      stream.pos = token.to;
      ++state.next;
      return tags[TokenStyles[token.style]] ?? null;
    }
    if (stream.eatSpace()) return null;
    // Between tokens only the separators stand.
    const ch = stream.next();
    if (token && stream.pos > token.from) stream.pos = token.from;
    return ch === '=' ? 'operator' : ch === '(' || ch === ')' || ch === ',' || ch === ';' ? 'punctuation' : null;
  },
});
