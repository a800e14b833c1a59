// page_paper.js -- the sheet of paper the program's printer prints on
// (printer_device_web.cpp), its printer switch, "Print" and "Save", and the
// link back to the question where the paper in view pushed the screen out of
// it. Touches Page.paper, the paper and the printer's bar.
'use strict';

const Paper = {
  // The printer gets UTF-8; the sheet shows lines without their CR.
  write(bytes) {
    const state = Page.paper;
    state.printed.push(bytes);
    if (state.jobStart === null) state.jobStart = state.text.length;
    state.text.appendData(state.decoder.decode(bytes, { stream: true }).replace(/\r/g, ''));
  },

  // A report printed (or cut short): the paper comes into view at its first
  // line, and the log says so.
  closed() {
    const state = Page.paper;
    if (state.jobStart === null) return;
    const lines = state.text.data.slice(state.jobStart).split('\n').length - 1;
    const paper = document.getElementById('paper');
    const range = document.createRange();
    range.setStart(state.text, state.jobStart);
    range.setEnd(state.text, state.jobStart);
    const rect = range.getBoundingClientRect(), box = paper.getBoundingClientRect();
    paper.scrollTop += rect.top - box.top - parseFloat(getComputedStyle(paper).paddingTop);
    document.getElementById('printer').scrollIntoView({ block: 'nearest' });
    document.getElementById('to-question').hidden = Paper.screenShown();
    state.jobStart = null;
    Words.notice(`The report was printed on the paper below the printer switch: ${lines} lines. ` +
                 'A is high, B above the median, * at the median, C below, D low.');
  },

  ready: () => document.getElementById('printer-on').checked,

  screenShown() {
    const r = Page.box.getBoundingClientRect();
    return r.top >= -1 && r.bottom <= innerHeight + 1;
  },

  install() {
    const paper = document.getElementById('paper'), toQuestion = document.getElementById('to-question');
    Page.paper.text = paper.appendChild(document.createTextNode(''));
    // Where the paper in view pushed the screen and its question out of it
    // (a phone on its side), a link beside the printer switch leads back.
    new IntersectionObserver(() => { if (Paper.screenShown()) toQuestion.hidden = true; },
                             { threshold: [0.5, 0.9, 0.99, 1] }).observe(Page.box);
    toQuestion.addEventListener('click', (event) => {
      event.preventDefault();
      document.getElementById('monitor').scrollIntoView({ block: 'nearest' });
      Layout.focusTyping();
    });
    document.getElementById('print').addEventListener('click', () => window.print());
    document.getElementById('save-paper').addEventListener('click', () =>
      Layout.download(new Blob(Page.paper.printed, { type: 'text/plain' }), 'biorhythm-report.txt'));
  },
};
