#include "FluidError.h"

#include <cstring>

#include "Plural.h"

namespace {
std::string SystemReason(int error) {
  return error != 0 ? std::string(std::strerror(error)) : std::string("неизвестная ошибка");
}

const std::string &Unfinished() {
  static const std::string text = " прочитан не до конца: ";
  return text;
}
} // namespace

std::string FluidError::Message() const {
  switch (Kind) {
  case FluidErrorKind::None:
    return {};
  case FluidErrorKind::ShortLine:
    return "Файл " + Path + Unfinished() + "в строке " + std::to_string(Line) +
           " только " + CountOf(Length, "знак", "знака", "знаков") +
           ", а нужно не меньше 148";
  case FluidErrorKind::LongLine:
    return "Файл " + Path + Unfinished() + "строка " + std::to_string(Line) +
           " длиннее 254 знаков";
  case FluidErrorKind::TooManyRecords:
    return "Файл " + Path + Unfinished() + "в нём больше 100 записей, строки с " +
           std::to_string(Line) + "-й не загружены";
  case FluidErrorKind::ReadFailed:
    return "Не удалось прочитать файл " + Path + ": " + SystemReason(SystemError);
  case FluidErrorKind::PathUnavailable:
    return "Не удалось определить рабочий каталог: " + SystemReason(SystemError);
  case FluidErrorKind::PathTooLong:
    return "Полное имя файла данных длиннее 259 знаков: " + Path;
  case FluidErrorKind::ValueDoesNotFit:
    return "Значение записи " + std::to_string(Record + 1) + " в столбце " +
           std::to_string(Column) + " не помещается в своё поле файла " + Path;
  case FluidErrorKind::WriteFailed:
    return "Не удалось записать файл " + Path + ": " + SystemReason(SystemError) +
           ". Файл не изменён.";
  }
  return {};
}
