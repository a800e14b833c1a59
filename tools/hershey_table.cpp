// hershey_table.cpp -- build-time tool: reads four Hershey .jhf stroke files and
// writes a C++ source that defines the program's four stroked-font blobs.
// Usage: hershey_table <out.cpp> <gothic.jhf> <sans.jhf> <small.jhf> <triplex.jhf>
// Reads only the files it is given and writes only <out.cpp>.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../src/graphics/strokefont.h"

namespace {

constexpr int FirstChar = 32;
constexpr int GlyphCount = 96;

struct Glyph {
  int Left = 0;
  int Right = 0;
  std::vector<int8_t> Points;  // x, y pairs; x == StrokePenUp lifts the pen
};

// The blobs in the order of the command line, with the names the device knows.
struct FontOut {
  const char* Symbol;
  const char* Name;
};
constexpr FontOut FontOuts[4] = {
    {"GothicFontData", "GOTH"},
    {"SansSerifFontData", "SANS"},
    {"SmallFontData", "LITT"},
    {"TriplexFontData", "TRIP"},
};

[[noreturn]] void Fail(const std::string& file, int line, const std::string& why) {
  std::cerr << file << ":" << line << ": " << why << "\n";
  std::exit(1);
}

// A glyph record: 5 columns of id, 3 of vertex count, then 2 characters per
// vertex (coordinate + 'R'), the first vertex the left and right bounds and
// " R" a pen-up. Long records may go on over the following lines.
Glyph ParseGlyph(const std::string& record, const std::string& file, int line) {
  if (record.size() < 10) Fail(file, line, "glyph record too short");
  int count = 0;
  try {
    count = std::stoi(record.substr(5, 3));
  } catch (const std::exception&) {
    Fail(file, line, "bad vertex count");
  }
  std::string pairs = record.substr(8);
  if (count < 1 || pairs.size() != static_cast<std::size_t>(count) * 2)
    Fail(file, line, "vertex count does not match the coordinates");
  Glyph glyph;
  glyph.Left = pairs[0] - 'R';
  glyph.Right = pairs[1] - 'R';
  for (std::size_t i = 2; i < pairs.size(); i += 2) {
    bool penUp = pairs[i] == ' ' && pairs[i + 1] == 'R';
    glyph.Points.push_back(static_cast<int8_t>(penUp ? StrokePenUp : pairs[i] - 'R'));
    glyph.Points.push_back(static_cast<int8_t>(penUp ? 0 : pairs[i + 1] - 'R'));
  }
  return glyph;
}

std::vector<Glyph> ReadJhf(const std::string& file) {
  std::ifstream in(file);
  if (!in) Fail(file, 0, "cannot open");
  std::vector<Glyph> glyphs;
  std::string text;
  int lineNo = 0;
  while (std::getline(in, text)) {
    ++lineNo;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty()) continue;
    if (text.size() < 8) Fail(file, lineNo, "glyph record too short");
    int count = std::atoi(text.substr(5, 3).c_str());
    int startLine = lineNo;
    std::string more;
    while (text.size() < 8 + static_cast<std::size_t>(count) * 2 && std::getline(in, more)) {
      ++lineNo;
      if (!more.empty() && more.back() == '\r') more.pop_back();
      text += more;
    }
    glyphs.push_back(ParseGlyph(text, file, startLine));
  }
  if (glyphs.size() < GlyphCount - 1 || glyphs.size() > GlyphCount)
    Fail(file, lineNo, "expected 96 glyphs (characters 32..127), found " +
                           std::to_string(glyphs.size()));
  while (glyphs.size() < GlyphCount) glyphs.push_back(Glyph{});  // no DEL glyph
  return glyphs;
}

// Vertical extent of the given characters' strokes: {top, bottom}.
std::pair<int, int> Extent(const std::vector<Glyph>& glyphs, const std::string& chars) {
  int top = 127, bottom = -128;
  for (char c : chars) {
    const Glyph& g = glyphs[static_cast<std::size_t>(c - FirstChar)];
    for (std::size_t i = 0; i < g.Points.size(); i += 2) {
      if (g.Points[i] == StrokePenUp) continue;
      top = std::min(top, static_cast<int>(g.Points[i + 1]));
      bottom = std::max(bottom, static_cast<int>(g.Points[i + 1]));
    }
  }
  return {top, bottom};
}

void Put16(std::vector<uint8_t>& blob, std::size_t at, uint32_t v) {
  blob[at] = static_cast<uint8_t>(v);
  blob[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& blob, std::size_t at, uint32_t v) {
  Put16(blob, at, v & 0xFFFF);
  Put16(blob, at + 2, v >> 16);
}

std::vector<uint8_t> BuildBlob(const std::vector<Glyph>& glyphs, const char* name) {
  const std::string lettersDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<uint8_t> blob(StrokeHeaderBytes + StrokeGlyphBytes * GlyphCount, 0);
  for (int i = 0; i < 4; ++i) blob[static_cast<std::size_t>(i)] = StrokeFontMagic[i];
  blob[StrokeVersionOffset] = StrokeFontVersion;
  blob[StrokeFirstCharOffset] = FirstChar;
  blob[StrokeGlyphCountOffset] = GlyphCount;
  for (int i = 0; i < 4; ++i) blob[StrokeNameOffset + static_cast<std::size_t>(i)] = static_cast<uint8_t>(name[i]);
  blob[StrokeTopOffset] = static_cast<uint8_t>(static_cast<int8_t>(Extent(glyphs, lettersDigits).first));
  blob[StrokeBaselineOffset] = static_cast<uint8_t>(static_cast<int8_t>(Extent(glyphs, "H").second));
  blob[StrokeBottomOffset] = static_cast<uint8_t>(static_cast<int8_t>(Extent(glyphs, lettersDigits).second));
  uint32_t firstPoint = 0;
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    std::size_t at = StrokeHeaderBytes + g * StrokeGlyphBytes;
    uint32_t points = static_cast<uint32_t>(glyphs[g].Points.size() / 2);
    blob[at + GlyphLeftOffset] = static_cast<uint8_t>(static_cast<int8_t>(glyphs[g].Left));
    blob[at + GlyphRightOffset] = static_cast<uint8_t>(static_cast<int8_t>(glyphs[g].Right));
    Put16(blob, at + GlyphFirstPointOffset, firstPoint);
    Put16(blob, at + GlyphPointCountOffset, points);
    for (int8_t v : glyphs[g].Points) blob.push_back(static_cast<uint8_t>(v));
    firstPoint += points;
  }
  if (firstPoint > 0xFFFF) Fail(name, 0, "too many points for the table");
  Put32(blob, StrokeLengthOffset, static_cast<uint32_t>(blob.size()));
  Put32(blob, StrokeChecksumOffset, StrokeChecksum(blob.data() + StrokeSummedFrom, blob.size() - StrokeSummedFrom));
  return blob;
}

void WriteBlob(std::ostream& out, const FontOut& font, const std::vector<uint8_t>& blob,
               const std::string& source) {
  out << "\n// " << font.Name << ", from " << source << " (" << blob.size() << " bytes)\n";
  out << "extern const unsigned char " << font.Symbol << "[] = {";
  for (std::size_t i = 0; i < blob.size(); ++i) {
    out << (i % 16 == 0 ? "\n   " : "") << " " << static_cast<int>(blob[i]) << ",";
  }
  out << "\n};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: hershey_table <out.cpp> <gothic.jhf> <sans.jhf> <small.jhf> <triplex.jhf>\n";
    return 2;
  }
  std::ostringstream out;
  out << "// Generated by tools/hershey_table.cpp from the Hershey stroke data; do not edit.\n"
      << "#include \"graphics/graph.h\"\n";
  for (int i = 0; i < 4; ++i) {
    std::string source = argv[2 + i];
    WriteBlob(out, FontOuts[i], BuildBlob(ReadJhf(source), FontOuts[i].Name), source);
  }
  // Written in one step, so a failed run leaves no half table behind.
  std::string path = argv[1];
  std::string temp = path + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary);
    file << out.str();
    if (!file.flush()) Fail(temp, 0, "cannot write");
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) Fail(path, 0, "cannot rename");
  return 0;
}
