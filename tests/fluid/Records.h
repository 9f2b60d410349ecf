// Sample records shared by the fluid tests.
#pragma once

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "FluidTable.h"
#include "FluidWriter.h"
#include "TestFiles.h"

// The reals of a record that passes every check, in column order 4 to 15.
inline constexpr double GoodReals[12] = {85.5, 120, 65.3, 850.5, MissingValue, 12.5,
                                         6.2,  3.1, 1010, 1.25,  82.4,         3.5};

// The line that the good record with the texts below is written as.
inline const std::string WorkedExampleLine =
    Cp1251("                    Запад                 Восточное             БВ8  85.50 120.00  65.30  850.5   -1.0  12.500   6.200   3.100 1010.0  1.250 82.400  3.500");

// Returns the texts «Запад», «Восточное», «БВ8» in Windows-1251.
inline RecordTexts WorkedExampleTexts() {
  return {Cp1251("Запад"), Cp1251("Восточное"), Cp1251("БВ8")};
}

// Sets the reals of record i to the good ones and counts it.
inline void PutGoodRecord(FluidTable &table, int i) {
  for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
    RealValue(table, column, i) = GoodReals[column - FirstRealColumn];
  if (table.RecordCount <= i)
    table.RecordCount = i + 1;
}

// Returns the text of column of record, as the table holds it.
inline std::string TextOf(const FluidTable &table, int column, int record) {
  return TextValue(table, column, record);
}

// Returns a zero-filled table, as the window starts with.
inline FluidTable EmptyTable() {
  FluidTable table;
  std::memset(&table, 0, sizeof table);
  return table;
}

// A table of n good records, record i having Tpl 20 + i and its own texts.
struct GoodTable {
  FluidTable Table = EmptyTable();
  std::vector<RecordTexts> Texts;

  explicit GoodTable(int n) {
    for (int i = 0; i < n; ++i) {
      PutGoodRecord(Table, i);
      Table.Tpl[i] = 20 + i;
      Texts.push_back({Cp1251("Запад"), Cp1251("Поле " + std::to_string(i + 1)),
                       Cp1251("БВ" + std::to_string(i + 1))});
    }
  }
  // Leaves record i out, as Delete does.
  GoodTable &Without(int i) {
    for (int k = i; k + 1 < Table.RecordCount; ++k)
      for (int column = FirstRealColumn; column <= FluidFieldCount; ++column)
        RealValue(Table, column, k) = RealValue(Table, column, k + 1);
    Texts.erase(Texts.begin() + i);
    --Table.RecordCount;
    return *this;
  }
  std::string Bytes() const { return FormatFluidFile(Table, Texts); }
};

// n records of the good reals, each with the worked example's texts.
struct Sample {
  FluidTable Table = EmptyTable();
  std::vector<RecordTexts> Texts;
  explicit Sample(int n) {
    for (int i = 0; i < n; ++i) {
      PutGoodRecord(Table, i);
      Texts.push_back(WorkedExampleTexts());
    }
  }
};

// The bytes of a file of n good records.
inline std::string GoodFile(int n) { return GoodTable(n).Bytes(); }

// Returns the lines of a file's bytes, without line ends.
inline std::vector<std::string> LinesOf(const std::string &bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos)
      end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Returns the lines of a file of n good records, without line ends.
inline std::vector<std::string> GoodLines(int n) { return LinesOf(GoodFile(n)); }

// Returns the line with a field of it replaced by text, right-aligned.
inline std::string WithField(std::string line, int column, std::string_view text) {
  const FluidField &field = FieldOfColumn(column);
  const auto width = static_cast<std::size_t>(field.Width);
  std::string cell(width > text.size() ? width - text.size() : 0, ' ');
  cell += text;
  line.replace(static_cast<std::size_t>(field.Start), width, cell.substr(0, width));
  return line;
}

// Joins lines with CR LF, as the writer does.
inline std::string JoinLines(const std::vector<std::string> &lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i)
    out += (i > 0 ? "\r\n" : "") + lines[i];
  return out;
}

// Files that are no regular file, for the reader and the writer to refuse.
struct SpecialFile {
  const char *Name;
  const char *Device; // a link to it, or a FIFO when null
};
inline constexpr SpecialFile SpecialFiles[] = {
    {"a FIFO that no one writes", nullptr},
    {"a link to /dev/null", "/dev/null"},
    {"a link to /dev/zero", "/dev/zero"},
};

// Puts the special file at path; true when it could.
inline bool MakeSpecialFile(const SpecialFile &file, const std::string &path) {
  return file.Device != nullptr ? ::symlink(file.Device, path.c_str()) == 0
                                : ::mkfifo(path.c_str(), 0644) == 0;
}
