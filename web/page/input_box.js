// The input box: the page's form follows the host's box. A new opening
// starts empty and takes the focus; Enter confirms the entry (a refused one
// keeps the box open and says so), Esc cancels; a closed box hides it.
import { encode, decode } from './code_page.js';
import { layout } from './frame.js';
import { bytesAt, command, confirmEntry, tarvik } from './host.js';

const box = document.getElementById('box');
const boxTitle = document.getElementById('box-title');
export const boxText = document.getElementById('box-text');
const boxHint = document.getElementById('box-hint');
let boxSerial = 0;

// A new run: whatever box the host has is a new opening.
export function resetBox() {
  boxSerial = -1;
}

export function followBox() {
  const serial = tarvik._page_box_serial();
  if (serial === boxSerial) return;
  boxSerial = serial;
  if (serial === 0) {
    box.hidden = true;
    if (document.activeElement === boxText) boxText.blur();
    return;
  }
  boxTitle.textContent = decode(bytesAt(tarvik._page_box_title()) || []);
  boxText.value = '';
  refused(false);
  box.hidden = false;
  const screen = layout.screen;
  box.style.top = (screen.y + Math.max(0, Math.floor((screen.height - box.offsetHeight) / 2))) + 'px';
  boxText.focus();
}

function refused(yes) {
  boxHint.classList.toggle('refused', yes);
  boxHint.textContent = yes ? 'Not taken: mend the entry, or Esc' : 'Enter: confirm \u00a0 Esc: cancel';
}

box.addEventListener('submit', (event) => {
  event.preventDefault();
  confirmEntry(encode(boxText.value));
  const stillOpen = tarvik._page_box_serial() !== 0;
  followBox();
  if (stillOpen) refused(true);
});
boxText.addEventListener('keydown', (event) => {
  if (event.key === 'Escape') {
    event.preventDefault();
    command('cancel');
  }
});
boxText.addEventListener('input', () => refused(false));
