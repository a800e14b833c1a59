// class_words.h -- a day's class of a rhythm as the report prints it (a
// letter) and as the chart's table and the values say it (words), as one
// table: rhythm's ClassWords gives the words, the terminal's plain face each
// day's letters beside them. Touches nothing.
#pragma once

#include <string_view>

// One class: its letter in the report, its words in the chart's table.
struct ClassAndWords {
  char Letter;
  const char* Words;
};

// The classes, ended by {0, nullptr}.
extern const ClassAndWords ClassWordTable[];
// The words of a letter, or "" for one that is no class.
const char* WordsOfClass(char letter);
// The letter of a class's words, or 0 for words that are no class's.
char LetterOfWords(std::string_view words);
