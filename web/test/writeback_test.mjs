// Writing a dragged point's numbers back into the line the user typed.
import assert from 'node:assert/strict';
import { it } from 'node:test';
import { writeBack } from '../page/writeback.js';

it('puts the new numbers in place and keeps every other character', () => {
  for (const [line, statement, expected] of [
    ['A = POINT(1 , 2)', 'A = POINT(3.5 , -4)', 'A = POINT(3.5 , -4)'],
    ['a = point( 1,2 )  ', 'A = POINT(3.5 , -4)', 'a = point( 3.5,-4 )  '],
    ['  A1=POINT(-1.25e1,+.5)', 'A1 = POINT(0.1 , 2)', '  A1=POINT(0.1,2)'],
    ['B2 = POINT(1 , 2) ; not 7 or 8', 'B2 = POINT(5 , 6)', 'B2 = POINT(5 , 6) ; not 7 or 8'],
    ['M = POINTSUR(D1, T=0.5)', 'M = POINTSUR(D1,T=0.83)', 'M = POINTSUR(D1, T=0.83)'],
    ['N = pointsur(K2 , a = 30)', 'N = POINTSUR(K2,A=-90)', 'N = pointsur(K2 , a = -90)'],
    ['É1 = POINT(1, 2)', 'É1 = POINT(4 , 5)', 'É1 = POINT(4, 5)'],
    ['M = PointSûr(D, T=1)', 'M = POINTSUR(D,T=2)', 'M = PointSûr(D, T=2)'],
    // A point placed at random gets the coordinates it now has.
    ['P = POINT', 'P = POINT(1.5 , 2)', 'P = POINT(1.5 , 2)'],
    ['P = POINT   ', 'P = POINT(1.5 , 2)', 'P = POINT(1.5 , 2)   '],
  ]) {
    assert.equal(writeBack(line, statement), expected, line);
  }
});

it('leaves a line alone when its numbers do not match the statement', () => {
  for (const [line, statement] of [
    ['A = POINT(1)', 'A = POINT(3 , 4)'],
    ['A = POINT(1 , 2 , 3)', 'A = POINT(3 , 4)'],
    ['A = POINT()', 'A = POINT(3 , 4)'],
    ['A = POINT(1 , 2)', 'A = MILIEU(B,C)'],
    // A point made by a macro is not written into the macro's call.
    ['C = COIN(A, 1, 2)', 'AUX1 = POINT(3 , 4)'],
  ]) {
    assert.equal(writeBack(line, statement), null, line);
  }
});
