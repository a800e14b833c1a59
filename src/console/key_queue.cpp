// key_queue.cpp -- the one key queue (key_queue.h). Touches only its own
// queue.
#include "console/key_queue.h"

#include <algorithm>
#include <deque>

#include "platform/cp437.h"
#include "platform/display.h"

namespace {

std::deque<int> Keys;

bool Queued(int key) { return std::find(Keys.begin(), Keys.end(), key) != Keys.end(); }

}  // namespace

void PostKey(int key) {
  if (key == KeyNone) return;
  if (Keys.size() < KeyQueueLimit) Keys.push_back(key);
  else if (key == KeyBreak) Keys.back() = key;  // still ends the program, after the keys ahead of it
}

void PostPaste(std::string_view utf8) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t taken = 0;
    while (at < utf8.size() && utf8[at] != '\r' && utf8[at] != '\n') {
      std::size_t length = Utf8CharacterLength(utf8, at);
      int key = KeyOf(utf8.substr(at, length), false);
      at += length;
      if (key < FirstCharacterKey) continue;  // a control key, or one the set lacks
      if (Keys.size() >= KeyQueueLimit) return;
      Keys.push_back(key);
      // The rest of a line past the cut is left out unread: a paste of one
      // huge line costs its cut, not a look at every character.
      if (++taken == ConsoleLineLength) at = std::min(utf8.find_first_of("\r\n", at), utf8.size());
    }
    if (at == utf8.size()) return;
    at += utf8.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    if (Keys.size() >= KeyQueueLimit) return;
    Keys.push_back(KeyEnter);
  }
}

void PostClose() { Keys.assign(1, KeyClosed); }

int TakeKey() {
  if (Keys.empty()) return KeyNone;
  int key = Keys.front();
  Keys.pop_front();
  return key;
}

bool ClosePosted() { return Queued(KeyClosed); }
bool BreakOrClosePosted() { return Queued(KeyClosed) || Queued(KeyBreak); }
void ClearKeys() { Keys.clear(); }
