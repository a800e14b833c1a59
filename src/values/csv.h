// csv.h -- comma-separated values as RFC 4180 has them: reading the records
// of a list (quoted fields, doubled quotes, line breaks inside quotes), and
// writing a cell, quoted where it must be. Called by the run and the formats
// (values/).
#pragma once

#include <string>
#include <vector>

// A list being read from a descriptor, a buffer at a time.
struct CsvReader {
  int Fd = -1;
  std::string Buffer;
  std::size_t At = 0;   // the next byte of Buffer
  bool Ended = false;   // the descriptor gave its last byte
  int Line = 1;         // the line the next byte is on
  std::string Failed;   // not empty: the descriptor could not be read, and why
};

enum class CsvRead {
  Record,  // fields holds the next record
  Bad,     // the record is malformed: why says how; the reader is past it
  End,     // no more records (or a read failed: CsvReader::Failed)
};

// The next record, and the line it began on. An empty line is no record;
// lines may end in CR LF or LF alone; a byte order mark before the first
// record is skipped.
CsvRead ReadCsvRecord(CsvReader& reader, std::vector<std::string>& fields, int& line, std::string& why);

// Appends a cell: quoted, its quotes doubled, when it holds a comma, a quote,
// a CR or an LF.
void AppendCsvCell(std::string& out, const std::string& cell);
