// csv.cpp -- RFC 4180 reading and quoting (csv.h). Touches only the
// descriptor it reads.
#include "values/csv.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t ReadSize = 65536;
constexpr int NoByte = -1;
const char* const ByteOrderMark = "\xEF\xBB\xBF";

// Refills the buffer when it is used up; false at the end or a failure.
bool Fill(CsvReader& reader) {
  if (reader.At < reader.Buffer.size()) return true;
  if (reader.Ended) return false;
  reader.Buffer.resize(ReadSize);
  reader.At = 0;
  for (;;) {
    ssize_t n = read(reader.Fd, reader.Buffer.data(), ReadSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) reader.Failed = std::strerror(errno);
    reader.Buffer.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (n <= 0) reader.Ended = true;
    return n > 0;
  }
}

int Peek(CsvReader& reader) {
  return Fill(reader) ? static_cast<unsigned char>(reader.Buffer[reader.At]) : NoByte;
}

int Take(CsvReader& reader) {
  int byte = Peek(reader);
  if (byte != NoByte) ++reader.At;
  if (byte == '\n') ++reader.Line;
  return byte;
}

// A line's end, CR LF or LF, at the next byte: taken, true.
bool TakeLineEnd(CsvReader& reader) {
  if (Peek(reader) == '\r') {
    Take(reader);
    if (Peek(reader) == '\n') Take(reader);
    return true;
  }
  if (Peek(reader) != '\n') return false;
  Take(reader);
  return true;
}

// After a malformed field: the rest of its line is dropped, quotes and all.
void SkipLine(CsvReader& reader) {
  while (Peek(reader) != NoByte && !TakeLineEnd(reader)) Take(reader);
}

// A quoted field, its opening quote taken; empty when it closed, else why not.
std::string ReadQuoted(CsvReader& reader, std::string& field) {
  for (;;) {
    int byte = Take(reader);
    if (byte == NoByte) return "a quoted field is not closed";
    if (byte != '"') {
      field.push_back(static_cast<char>(byte));
    } else if (Peek(reader) == '"') {
      field.push_back(static_cast<char>(Take(reader)));
    } else {
      int next = Peek(reader);
      if (next == ',' || next == '\r' || next == '\n' || next == NoByte) return {};
      return "a quoted field goes on after its closing quote";
    }
  }
}

// An unquoted field up to its comma or line end; empty when well formed.
std::string ReadPlain(CsvReader& reader, std::string& field) {
  for (int byte = Peek(reader); byte != NoByte && byte != ',' && byte != '\r' && byte != '\n'; byte = Peek(reader)) {
    if (byte == '"') return "a quote inside a field that does not begin with one";
    field.push_back(static_cast<char>(Take(reader)));
  }
  return {};
}

void SkipByteOrderMark(CsvReader& reader) {
  if (reader.Line != 1 || reader.At != 0 || !Fill(reader)) return;
  if (reader.Buffer.compare(0, 3, ByteOrderMark) == 0) reader.At = 3;
}

}  // namespace

CsvRead ReadCsvRecord(CsvReader& reader, std::vector<std::string>& fields, int& line, std::string& why) {
  SkipByteOrderMark(reader);
  while (TakeLineEnd(reader)) {
  }
  fields.clear();
  line = reader.Line;
  if (Peek(reader) == NoByte) return CsvRead::End;
  for (;;) {
    fields.emplace_back();
    if (Peek(reader) == '"') {
      Take(reader);
      why = ReadQuoted(reader, fields.back());
    } else {
      why = ReadPlain(reader, fields.back());
    }
    if (!why.empty()) {
      SkipLine(reader);
      return CsvRead::Bad;
    }
    if (Peek(reader) != ',') break;
    Take(reader);
  }
  TakeLineEnd(reader);
  return CsvRead::Record;
}

void AppendCsvCell(std::string& out, const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) {
    out += cell;
    return;
  }
  out.push_back('"');
  for (char c : cell) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}
