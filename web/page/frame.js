// The display's frame: the screen's place, the bezel and the twelve
// buttons with their labels, laid out as the host's frame lays them out
// (web/page_host.cpp's page_frame). A button sends the host's mouse events
// as script commands: down, held on every frame while it is down, and up.
import { canvas } from './canvas_painter.js';
import { decode } from './code_page.js';
import { StyleBold, faceOf } from './faces.js';
import { bytesAt, command, tarvik, text } from './host.js';

const frame = document.getElementById('frame');
const buttons = [];
export let layout = null;
let pressed = -1, heldEvent = 0, upEvent = 0;

function place(element, x, y, width, height) {
  element.style.left = x + 'px';
  element.style.top = y + 'px';
  element.style.width = width + 'px';
  element.style.height = height + 'px';
}

export function buildFrame() {
  layout = JSON.parse(text(tarvik._page_frame()));
  const screen = layout.screen;
  frame.style.width = layout.width + 'px';
  frame.style.height = layout.height + 'px';
  canvas.width = screen.width;
  canvas.height = screen.height;
  canvas.style.left = screen.x + 'px';
  canvas.style.top = screen.y + 'px';
  const rim = Math.max(2, Math.floor(screen.y / 3));
  place(document.getElementById('bezel'), screen.x - rim, screen.y - rim, screen.width + 2 * rim,
    screen.height + 2 * rim);
  const labelFace = faceOf('Liberation Sans', StyleBold, layout.button.labelHeight);
  layout.buttons.forEach(([x, y], number) => {
    let button = buttons[number];
    if (!button) {
      button = document.createElement('button');
      button.type = 'button';
      button.className = 'mfd-button';
      button.dataset.button = String(number);
      button.addEventListener('pointerdown', (event) => buttonDown(number, event));
      button.addEventListener('pointerup', (event) => buttonUp(event));
      button.addEventListener('pointercancel', (event) => buttonUp(event));
      button.addEventListener('contextmenu', (event) => event.preventDefault());
      frame.appendChild(button);
      buttons[number] = button;
    }
    place(button, x, y, layout.button.width, layout.button.height);
    button.style.font = labelFace.font;
  });
  const box = document.getElementById('box');
  const margin = Math.floor(screen.width / 16);
  box.style.left = (screen.x + margin) + 'px';
  box.style.width = (screen.width - 2 * margin) + 'px';
}

function buttonDown(number, event) {
  event.preventDefault();
  const events = layout.events;
  if (event.button !== 0 && event.button !== 2) return;
  const left = event.button === 0;
  // A held button keeps the pointer: its release comes back to it.
  event.currentTarget.setPointerCapture(event.pointerId);
  pressed = number;
  heldEvent = left ? events.leftHeld : events.rightHeld;
  upEvent = left ? events.leftUp : events.rightUp;
  buttons[number].classList.add('held');
  command('button ' + number + ' ' + (left ? events.leftDown : events.rightDown));
}

function buttonUp(event) {
  if (pressed < 0) return;
  const number = pressed, flag = upEvent;
  pressed = -1;
  heldEvent = upEvent = 0;
  buttons[number].classList.remove('held');
  if (event.type === 'pointerup') command('button ' + number + ' ' + flag);
}

// A frame's turn: the button held down tells the module it still is.
export function repeatHeldButton() {
  if (pressed >= 0 && heldEvent !== 0) command('button ' + pressed + ' ' + heldEvent);
}

export function showLabels() {
  buttons.forEach((button, number) => {
    const bytes = bytesAt(tarvik._page_label(number));
    const label = bytes ? decode(bytes) : '';
    if (button.textContent !== label) button.textContent = label;
  });
}
