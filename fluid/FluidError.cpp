#include "FluidError.h"

#include <cerrno>
#include <cstring>

#include "Plural.h"

namespace {

// The causes a user meets most, in the words of the program's other texts.
struct Reason {
  int Error;
  const char *Text;
};
constexpr Reason CommonReasons[] = {
    {ENOSPC, "на диске нет места"},
    {EDQUOT, "превышена дисковая квота"},
    {EACCES, "нет прав доступа"},
    {EPERM, "нет прав доступа"},
    {EROFS, "файловая система доступна только для чтения"},
    {EISDIR, "на месте файла находится каталог"},
    {ENOENT, "нет такого файла или каталога"},
    {ENOTDIR, "нет такого каталога"},
    {ENAMETOOLONG, "слишком длинное имя"},
    {ELOOP, "символические ссылки образуют петлю"},
    {EIO, "ошибка ввода-вывода"},
    {EFBIG, "файл слишком велик"},
    {EBUSY, "файл занят"},
    {ETXTBSY, "файл занят"},
};

const std::string &Unfinished() {
  static const std::string text = " прочитан не до конца: ";
  return text;
}

const std::string &Unchanged() {
  static const std::string text = ". Файл не изменён.";
  return text;
}

} // namespace

FluidError SystemFailure(FluidErrorKind kind, const std::string &path, int code) {
  FluidError error;
  error.Kind = kind;
  error.Path = path;
  error.SystemError = code;
  return error;
}

std::string SystemErrorText(int error) {
  if (error == 0)
    return "неизвестная ошибка";
  for (const Reason &reason : CommonReasons)
    if (reason.Error == error)
      return reason.Text;
  return std::strerror(error);
}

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
    return "Не удалось прочитать файл " + Path + ": " + SystemErrorText(SystemError);
  case FluidErrorKind::PathUnavailable:
    return "Не удалось определить рабочий каталог: " + SystemErrorText(SystemError);
  case FluidErrorKind::PathTooLong:
    return "Полное имя файла данных длиннее 259 знаков: " + Path;
  case FluidErrorKind::ValueDoesNotFit:
    return "Значение записи " + std::to_string(Record + 1) + " в столбце " +
           std::to_string(Column) + " не помещается в своё поле файла " + Path;
  case FluidErrorKind::WriteFailed:
    return "Не удалось записать файл " + Path + ": " + SystemErrorText(SystemError) +
           Unchanged();
  case FluidErrorKind::NotRegularFile:
    return "Файл " + Path + " не является обычным файлом";
  case FluidErrorKind::WriteProtected:
    return "Файл " + Path + " защищён от записи" + Unchanged();
  case FluidErrorKind::BackupImpossible:
    return "Файл " + Path +
           " прочитан не до конца, а резервную копию в его каталоге создать нельзя: " +
           SystemErrorText(SystemError) + Unchanged();
  case FluidErrorKind::BackupTooLarge:
    return "Файл " + Path +
           " прочитан не до конца и слишком велик для резервной копии" + Unchanged();
  case FluidErrorKind::ChangedOnDisk:
    return "Файл " + Path +
           " изменён другой программой после того, как был прочитан или записан.\n\n"
           "Записать таблицу поверх него? Если отменить, файл останется как есть, "
           "а правки останутся в таблице.";
  }
  return {};
}
