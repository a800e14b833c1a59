// page_words.js -- what the screen says, in words, for screen readers: the
// program's text (display.h's TextKind) said a step at a time in a live log,
// the screen's description, the typing field's name and the line being
// typed, and the chart as a table after the screen. Touches Page.words, the
// log, the screen's description, the chart's section and the typing field.
'use strict';

const Words = {
  // TextKind's names, in its order. A report printed the page says from
  // its paper (Paper.closed), with the paper's words.
  TextKinds: ['drawn', 'typed', 'rubout', 'line-end', 'message', 'table', 'printed'],
  LogLimit: 200,  // entries kept; older ones leave the log
  TitleDone: 'Press Enter to begin.',
  StartingName: 'The program, starting',  // the field's name before the first read

  say(text) {
    const said = document.getElementById('said');
    const entry = document.createElement('p');
    entry.textContent = text;
    said.append(entry);
    while (said.childElementCount > Words.LogLimit) said.firstElementChild.remove();
  },

  // The page's own words of this step (the chart drawn, the report
  // printed), said before the program's.
  notice(text) {
    Page.words.notices.push(text);
  },

  describeScreen() {
    const state = Page.words;
    document.getElementById('now-shown').textContent = [state.spoken, state.typed].filter(Boolean).join(' ');
  },

  // What the program drew since it last waited, as it is said: at the chart
  // the table after the screen stands for what the chart draws, and of its
  // texts the question alone is said.
  takeDrawn() {
    const state = Page.words;
    const program = state.charted ? state.drawn.slice(-1) : state.drawn;
    state.drawn = [];
    state.charted = false;
    return program;
  },

  // Text is said at the first wait after it is drawn, as the screen shows
  // it: the program's texts since it last waited are one entry of the log,
  // after the page's own notices (the chart drawn, the report printed). A
  // step is what comes from one read of a line to the next: a Delay in it
  // says what came before the Delay (the birth date's echo, a refused
  // entry's message) while the screen shows it, and the read says the rest,
  // its question last. So a screen reader hears each text once, in order.
  // A screen reader echoes keys itself: the line being typed is in no entry;
  // it is the typing field's value, and in the screen's description after
  // the step's words. The step's words of the program, without the page's
  // notices, name the typing field. The run's first read is the title's,
  // complete: the page adds what to do there; at the end, end is how the
  // program ended.
  sayWait({ read = false, title = false, end = '' } = {}) {
    const state = Page.words;
    const program = Words.takeDrawn();
    const entry = [...state.notices, ...program, title ? Words.TitleDone : '', end].filter(Boolean).join(' ');
    state.notices = [];
    state.stepProgram.push(...program);
    if (entry) {
      state.stepSaid.push(entry);
      Words.say(entry);
    }
    if (entry) state.spoken = end || state.stepSaid.join(' ');
    if (read) {
      const prompt = title ? Words.TitleDone : state.stepProgram.join(' ');
      if (prompt) Page.typing.setAttribute('aria-label', prompt);
    }
    if (read || end) {
      state.stepSaid = [];
      state.stepProgram = [];
    }
    Words.describeScreen();
  },

  // The chart's text alternative (TextKind Table): caption, headings, a row a day.
  showTable(text) {
    const [caption, headings, ...rows] = text.split('\n').map((line) => line.split('\t'));
    const table = document.createElement('table');
    table.createCaption().textContent = caption.join(' ');
    const headRow = table.createTHead().insertRow();
    for (const heading of headings) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = heading;
      headRow.append(th);
    }
    const body = table.createTBody();
    for (const cells of rows) {
      const row = body.insertRow();
      cells.forEach((cell, i) => {
        const element = document.createElement(i === 0 ? 'th' : 'td');
        if (i === 0) element.scope = 'row';
        element.textContent = cell;
        row.append(element);
      });
    }
    const section = document.getElementById('chart-words');
    section.querySelector('table')?.remove();
    section.append(table);
    section.hidden = false;
    Page.words.charted = true;
    Words.notice(`The chart is drawn: ${caption.join(' ')}. Its table follows the screen.`);
  },

  // The program's text as it writes it (Page.programSide.text).
  programText(kind, page, bytes) {
    const state = Page.words;
    const text = state.decoder.decode(bytes);
    switch (Words.TextKinds[kind]) {
      case 'drawn':
      case 'message':
        if (text.trim()) state.drawn.push(text.trim());
        break;
      case 'typed':
        state.typed += text;
        Words.showLine();
        break;
      case 'rubout':
        state.typed = [...state.typed].slice(0, -1).join('');
        Words.showLine();
        break;
      case 'line-end':
        state.typed = '';
        Words.showLine();
        break;
      case 'table':
        Words.showTable(text);
        break;
    }
    Words.describeScreen();
  },

  // The typing field after an input: what the browser put in it beside the
  // program's line (at its end, where the caret is) is the text typed.
  insertedText(value) {
    const line = Page.words.typed;
    let same = 0;
    while (same < line.length && same < value.length && line[same] === value[same]) ++same;
    let after = 0;
    while (after < line.length - same && after < value.length - same &&
           line[line.length - 1 - after] === value[value.length - 1 - after]) ++after;
    return value.slice(same, value.length - after);
  },

  // The typing field holds the program's line as the echo shows it, with the
  // caret where the line editor's is (at its end), so that a screen reader
  // can read the line and says what a rub-out took. Changed at its end only
  // (a character added or taken), so that a reader hears the change, not the
  // line again at each key.
  showLine() {
    const field = Page.typing, line = Page.words.typed, value = field.value;
    if (value !== line) {
      if (line.startsWith(value)) field.setRangeText(line.slice(value.length), value.length, value.length, 'end');
      else if (value.startsWith(line)) field.setRangeText('', line.length, value.length, 'end');
      else field.value = line;
    }
    if (field.selectionStart !== line.length || field.selectionEnd !== line.length)
      field.setSelectionRange(line.length, line.length);
  },

  // A new run: nothing said yet.
  clear() {
    const state = Page.words;
    document.getElementById('said').replaceChildren();
    const section = document.getElementById('chart-words');
    section.querySelector('table')?.remove();
    section.hidden = true;
    state.drawn = [];
    state.notices = [];
    state.stepSaid = [];
    state.stepProgram = [];
    state.charted = false;
    state.spoken = state.typed = '';
    Page.typing.setAttribute('aria-label', Words.StartingName);
    Words.showLine();
    Words.describeScreen();
  },
};
