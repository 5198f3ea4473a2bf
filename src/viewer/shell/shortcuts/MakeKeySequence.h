#pragma once

class QKeySequence;

// The key sequence of a key event: the modifier text ("Shift+", "Ctrl+", "Alt+"; others ignored)
// and the key's portable text. Only Latin-1 keys, the editing and arrow keys (Insert to PageDown)
// and F1 to F35 give a sequence; any other key returns false and leaves sequence as it was.
bool MakeKeySequence(int key, int modifiers, QKeySequence &sequence);
