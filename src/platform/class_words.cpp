// class_words.cpp -- the classes' letters and words (class_words.h). Touches
// nothing.
#include "platform/class_words.h"

// The blank is a day before the birth date (NoClass in rhythm/rhythm.h).
const ClassAndWords ClassWordTable[] = {
    {'A', "high"}, {'B', "above the median"},        {'*', "at the median"}, {'C', "below the median"},
    {'D', "low"},  {' ', "none (before birth)"}, {0, nullptr},
};

const char* WordsOfClass(char letter) {
  for (const ClassAndWords* entry = ClassWordTable; entry->Words; ++entry)
    if (entry->Letter == letter) return entry->Words;
  return "";
}

char LetterOfWords(std::string_view words) {
  for (const ClassAndWords* entry = ClassWordTable; entry->Words; ++entry)
    if (words == entry->Words) return entry->Letter;
  return 0;
}
