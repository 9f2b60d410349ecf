// What the editor and plastbdf tell of a file that read without failing but
// not as the writer would have written it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "FluidReader.h"

// Said of a file that looks saved in UTF-8.
inline constexpr std::string_view Utf8Suspicion =
    "Похоже, файл сохранён в кодировке UTF-8, а не Windows-1251";

// The most findings of one kind that a notice lists by line.
inline constexpr std::size_t NoticeLines = 5;

// Returns a field's text as a message quotes it: «…», its leading blanks
// left out, converted from Windows-1251 and made printable.
std::string QuotedFieldText(std::string_view cp1251);

// Returns the warning for a misread number, e.g. "«792,5» — не число в
// формате файла; прочитано как 792".
std::string MisreadNumberWarning(const MisreadNumber &number);

// Returns the paragraphs that start-up tells of a load's findings of the file
// at path, in this order: the misread numbers, the texts with an undefined
// byte, the suspicion of UTF-8; none for a file as the writer writes it.
// Numbers are written with mark as their decimal mark.
std::vector<std::string> ReaderNotices(const ReaderFindings &findings, std::string_view path,
                                       std::string_view mark = ".");
