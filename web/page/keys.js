// The keyboard: the display's keys go to the module as the host's keys,
// the flight keys to the vessel's controls.
import { showControls, toggleAutopilot, togglePause } from './controls.js';
import { command, tarvik } from './host.js';
import { boxText } from './input_box.js';
import { record } from './record.js';

// The host numbers the keys by their place on the keyboard, row by row.
const hostKeys = new Map();
{
  const rows = [['QWERTYUIOP', 0x10], ['ASDFGHJKL', 0x1e], ['ZXCVBNM', 0x2c]];
  for (const [letters, first] of rows) {
    for (let i = 0; i < letters.length; ++i) hostKeys.set('Key' + letters[i], first + i);
  }
  const digits = '1234567890';
  for (let i = 0; i < digits.length; ++i) hostKeys.set('Digit' + digits[i], 0x02 + i);
}
// The display's own keys, which need no Shift.
const modeKeys = new Set(['KeyT', 'KeyC', 'KeyM', 'KeyB', 'Digit1', 'Digit2', 'Digit3', 'Digit4', 'Digit5',
  'Digit6', 'Digit7', 'Digit8']);

const thrust = (forward, right, up) => () => tarvik._page_add_thrust(forward, right, up);
const flightKeys = {
  KeyW: thrust(0, 0, 1), ArrowUp: thrust(0, 0, 1),
  KeyS: thrust(0, 0, -1), ArrowDown: thrust(0, 0, -1),
  KeyI: thrust(1, 0, 0), Numpad8: thrust(1, 0, 0),
  KeyK: thrust(-1, 0, 0), Numpad2: thrust(-1, 0, 0),
  KeyJ: thrust(0, -1, 0), Numpad4: thrust(0, -1, 0),
  KeyL: thrust(0, 1, 0), Numpad6: thrust(0, 1, 0),
  KeyX: () => tarvik._page_no_side_thrust(), Numpad5: () => tarvik._page_no_side_thrust(),
  KeyH: () => tarvik._page_hover(),
  KeyA: toggleAutopilot,
  KeyP: togglePause,
  Space: togglePause,
};

document.addEventListener('keydown', (event) => {
  if (!record.ready || event.target === boxText || event.ctrlKey || event.altKey || event.metaKey) return;
  if (event.target instanceof HTMLButtonElement && (event.code === 'Space' || event.code === 'Enter')) return;
  const hostKey = hostKeys.get(event.code);
  if (hostKey !== undefined && (event.shiftKey || modeKeys.has(event.code))) {
    // The key's own character must not land in a box it opens.
    event.preventDefault();
    if (!event.repeat) command('key ' + hostKey);
    return;
  }
  const action = flightKeys[event.code];
  if (action) {
    event.preventDefault();
    action();
    showControls();
  }
});
