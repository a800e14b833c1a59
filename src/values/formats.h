// formats.h -- the month's values as a script reads them: CSV (RFC 4180),
// JSON, JSON lines, or the printed report's own bytes. Each person's part is
// appended to a text the run writes out, so a list of any length takes the
// memory of one person. Called by the run (values.cpp).
#pragma once

#include <string>

#include "values/person.h"

enum class ValuesFormat { Csv, Json, Jsonl, Report };

// The format of --format's value (empty: CSV); false for an unknown name.
bool ValuesFormatNamed(const std::string& name, ValuesFormat& format);
// The version of the JSON formats' fields, in each document or line.
constexpr int ValuesFormatVersion = 1;

// What comes before the first person (the CSV header row), after the last.
void AppendValuesStart(ValuesFormat format, std::string& out);
void AppendValuesEnd(ValuesFormat format, std::string& out);
// One person's month, as the format writes it; first: no person came before.
// Enters the person into RunState and walks it past the month's end.
void AppendPersonValues(ValuesFormat format, const Person& person, bool first, std::string& out);
