// page_layout.js -- where things are on the page: the paper beside the
// screen or below it, the guide open or folded with it; the focus on the
// typing field and the status bar that says where typing goes; full screen,
// "Save picture" and downloads. Touches Page.layout, the page's layout
// classes, the guide, the status bar and the focus.
'use strict';

const Layout = {
  BigScreen: 800,  // CSS pixels: a screen this wide beside the paper is large enough

  // Beside the screen, where the screen there is as large as above the paper
  // or at least BigScreen wide (the whole factor of the picture either way);
  // otherwise below it, the screen leaving room for the heading's row and
  // the printer's bar where that costs it no factor (not on a phone on its
  // side). The guide is open beside, folded below.
  placePaper() {
    const state = Page.layout;
    const ratio = devicePixelRatio || 1, bar = document.getElementById('screen-bar').offsetHeight, width = innerWidth;
    const margins = 6;  // of the screen's box, where its focus ring lies
    const factor = (w, h) => Math.min(Math.floor(h * ratio / 200), Math.floor(w * ratio * 3 / 800));
    const below = (reserve) => factor(width - margins, Math.min(width * 3 / 4, innerHeight - bar - reserve - margins));
    const besideFactor = factor(width - state.sideWidth - margins, innerHeight - bar - margins);
    const reserve = below(2 * bar + 8) === below(0) ? 2 * bar + 8 : 0;
    const beside = besideFactor >= below(reserve) || (besideFactor * 800) / 3 / ratio >= Layout.BigScreen;
    document.body.style.setProperty('--reserve', `${reserve}px`);
    document.body.classList.toggle('paper-below', !beside);
    if (state.placed !== beside) document.getElementById('guide').open = beside;
    state.placed = beside;
  },

  toggleFullscreen() {
    const done = document.fullscreenElement ? document.exitFullscreen() : Page.box.requestFullscreen();
    done.catch(() => {});  // refused: the page stays as it is
  },

  download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  },

  // The focus is on our text field whenever the program runs: a screen
  // reader finds an editable field there and hands the typing to the page
  // (its focus or forms mode), and a phone shows its keyboard for it.
  focusTyping: () => Page.typing.focus({ preventScroll: true }),

  // A control used with the mouse or a finger gives the focus back to the
  // screen at once (one used from the keyboard keeps it, for the next Tab).
  backToScreen(event) {
    if (event.detail === 0 || !Page.running) return;  // activated by a key
    setTimeout(Layout.focusTyping, 0);
  },

  // The status bar says where typing goes, for the eye: a screen reader
  // hears the same through the log and the focus, so the bar is kept out of
  // its way (no second voice for the same words).
  showWhereTypingGoes() {
    if (!Page.running) return;
    document.getElementById('status').textContent = document.activeElement === Page.typing ? Page.layout.runningText
      : 'The screen does not have the focus: typing a letter or a digit goes to it.';
  },

  // The status while the program runs (and the typing field has the focus).
  setRunningText(text) {
    Page.layout.runningText = text;
    Layout.showWhereTypingGoes();
  },

  install() {
    const $ = (id) => document.getElementById(id);
    Page.layout.sideWidth = $('printer').offsetWidth;  // the column beside, measured as the page starts
    Layout.placePaper();
    addEventListener('resize', Layout.placePaper);
    // A click on the screen or the black around it gives the field the focus back.
    Page.box.addEventListener('click', Layout.focusTyping);
    $('save-picture').addEventListener('click', () =>
      Page.screen.picture().then((blob) => Layout.download(blob, 'biorhythm.png')));
    for (const control of [$('save-picture'), $('print'), $('save-paper'), $('printer-on').parentElement])
      control.addEventListener('click', Layout.backToScreen);
    addEventListener('focusin', Layout.showWhereTypingGoes);
    addEventListener('focusout', () => setTimeout(Layout.showWhereTypingGoes, 0));
  },
};
