// The editor's colours: each line's tokens as the page session reads them
// (tramix_session_styles), given to CodeMirror's stream of tokens.
import { StreamLanguage } from '@codemirror/language';

const tags = {
  name: 'variableName',
  construction: 'keyword',
  command: 'controlKeyword',
  macro: 'macroName',
  colourRole: 'typeName',
  colour: 'atom',
  number: 'number',
  comment: 'comment',
};

// The session's tokens of a line; nothing is coloured until the module is there.
let tokensOf = () => [];
export function useTokenizer(tokenize) {
  tokensOf = tokenize;
}

export const figureLanguage = StreamLanguage.define({
  name: 'tramix',
  startState: () => ({ tokens: [], next: 0 }),
  copyState: (s) => ({ tokens: s.tokens, next: s.next }),
  token(stream, state) {
    if (stream.sol()) {
      state.tokens = tokensOf(stream.string);
      state.next = 0;
    }
    const tokens = state.tokens;
    while (state.next < tokens.length && tokens[state.next].to <= stream.pos) ++state.next;
    const token = tokens[state.next];
    if (token && token.from <= stream.pos) {
      stream.pos = token.to;
      ++state.next;
      return tags[token.style] ?? null;
    }
    if (stream.eatSpace()) return null;
    // Between tokens only the separators stand.
    const ch = stream.next();
    if (token && stream.pos > token.from) stream.pos = token.from;
    return ch === '=' ? 'operator' : ch === '(' || ch === ')' || ch === ',' || ch === ';' ? 'punctuation' : null;
  },
});
