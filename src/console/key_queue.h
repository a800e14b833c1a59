// key_queue.h -- the one queue of keys typed and not yet taken, owned by the
// console: its length, what a full queue keeps, the keys held through a
// Delay, and how a paste is cut into keys. Each backend posts every key as
// it comes (PostKey, PostPaste, PostClose) and keeps none of its own. The
// console takes them (console.cpp); the printer's wait asks whether a
// break or a close waits (printer/printer_wait.h), so that either ends a
// wait on a busy printer.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "console/keys.h"

// Keys typed and not yet taken: four whole lines with their Enter, what one
// paste may bring. A full queue takes no more keys, but Ctrl-Break takes its
// last place, and a close replaces it whole.
constexpr std::size_t KeyQueueLimit = 4 * (ConsoleLineLength + 1);

// A key for the program, after those typed before it (keys.h's codes).
// Backends, as each key comes.
void PostKey(int key);
// Pasted UTF-8 text, as keys: line by line (CR LF, CR or LF ends one), each
// cut to the characters a line holds, control characters and characters the
// set lacks left out and not counted, each line but the last ended by Enter;
// it stops where the queue is full. The backends that can paste.
void PostPaste(std::string_view utf8);
// The window was closed or the input ended: the keys typed ahead go, and the
// program ends at its next wait or read. Backends.
void PostClose();

// The oldest key and its removal; KeyNone when none waits. The console.
int TakeKey();
// Whether a close, or a close or Ctrl-Break, waits in the queue. The console
// and the printer's wait.
bool ClosePosted();
bool BreakOrClosePosted();
// Empties the queue (the console's start).
void ClearKeys();
