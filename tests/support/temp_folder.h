// temp_folder.h -- a fresh folder of a test's own under /tmp, for files the
// code under test reads or writes; removed with the object.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// Makes a new, empty folder /tmp/<label>-XXXXXX (mkdtemp: never one that
// exists) and returns its path; the test fails when it cannot.
std::string MakeTempFolder(const std::string& label);

struct TempFolder {
  std::filesystem::path Path;

  explicit TempFolder(const std::string& label = "biorhythm-test") : Path(MakeTempFolder(label)) {}
  ~TempFolder() { std::filesystem::remove_all(Path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Writes a file of count bytes into the folder.
  void Write(const std::string& name, const void* bytes, std::size_t count) const;
};
