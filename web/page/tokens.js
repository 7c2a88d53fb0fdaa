// The token rules of the figure language for highlighting. This is the one place
// where the shared tokenizer's rules plug in once the page can call them: until
// then it tells words, numbers and comments apart by their shape alone, and
// takes a word for a keyword by where it stands (after "=", or before "(").
import { StreamLanguage } from '@codemirror/language';

const word = /^[A-Za-z\u00C0-\u00FF_][A-Za-z0-9\u00C0-\u00FF_]*/;
const number = /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?/;

export const figureLanguage = StreamLanguage.define({
  name: 'tramix',
  startState: () => ({ afterEquals: false, seenWord: false }),
  token(stream, state) {
    if (stream.sol()) {
      state.afterEquals = false;
      state.seenWord = false;
      if (stream.match(/^\s*[;']/)) {
        stream.skipToEnd();
        return 'comment';
      }
    }
    if (stream.eatSpace()) return null;
    if (stream.match(word)) {
      const keyword = state.afterEquals || stream.match(/^\s*\(/, false) || stream.match(/^\s*$/, false) && !state.seenWord;
      state.afterEquals = false;
      state.seenWord = true;
      // A parameter given by its letter, as in T=0.5 or A=30.
      if (stream.match(/^\s*=(?=\s*[-+.\d])/, false) && stream.current().length === 1) return 'propertyName';
      return keyword ? 'keyword' : 'variableName';
    }
    if (stream.match(number)) return 'number';
    const ch = stream.next();
    if (ch === '=') {
      state.afterEquals = true;
      return 'operator';
    }
    return ch === '(' || ch === ')' || ch === ',' ? 'punctuation' : null;
  },
});
