/*
 * Turns a recorded error into the Russian sentence shown for it. A failed system call is packed by
 * SystemFailure with its errno; Message then picks the sentence by Kind, and SystemErrorText puts
 * the errno into words. What a field means depends on the kind: Aside is the locked file for
 * LockFailed, a directory for RecoveryCopyFailed and the saved copy for RewriteIncomplete, so
 * whoever fills an error must match the case that reads it.
 */
#include "FluidError.h"

#include <cerrno>
#include <cstring>

#include "Plural.h"
#include "PrintableText.h"

namespace {

// The causes of failed system calls in the words of the program's other
// texts; the C library's own would follow the locale, or be English.
struct Reason {
  int Error;
  const char *Text;
};
// Searched from the top, first match wins. On Linux EAGAIN equals EWOULDBLOCK and EOPNOTSUPP
// equals ENOTSUP, so one row serves both names.
constexpr Reason Reasons[] = {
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
    {ESTALE, "файл на сетевом диске изменён или удалён на сервере"},
    {EXDEV, "файлы находятся на разных файловых системах"},
    {EINVAL, "недопустимый аргумент"},
    {ETIMEDOUT, "время ожидания истекло"},
    {EMLINK, "у файла слишком много жёстких ссылок"},
    {ENXIO, "нет такого устройства или адреса"},
    {EOPNOTSUPP, "файловая система не поддерживает эту операцию"},
    {EOVERFLOW, "значение слишком велико"},
    {EAGAIN, "ресурс временно недоступен"},
    {ENOLCK, "нет свободных блокировок файлов"},
    {EDEADLK, "блокировка привела бы к взаимной блокировке"},
    {EINTR, "операция прервана"},
    {ENODEV, "нет такого устройства"},
    {ENOTEMPTY, "каталог не пуст"},
    {EEXIST, "файл уже существует"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {ENOMEM, "недостаточно памяти"},
    {ENOSYS, "функция не реализована"},
};

const std::string &Unfinished() {
  static const std::string text = " прочитан не до конца: ";
  return text;
}

// Opens with the full stop that ends the sentence before it, so the text it follows must have
// none. Only for kinds where the save left the file alone: RewriteIncomplete goes without it.
const std::string &Unchanged() {
  static const std::string text = ". Файл не изменён.";
  return text;
}

std::string Shown(const std::string &path) { return PrintableText(path); }

// Left without a full stop, because LinkRefused and LinkWouldBeRefused each continue the sentence
// in their own way.
std::string LinkTo(const FluidError &error) {
  return "Файл " + Shown(error.Path) + " — ссылка на " + Shown(error.Target) +
         ", запись через неё запрещена";
}

} // namespace

// The code comes as an argument because copying the path may allocate and so change errno. Line,
// Target, Aside and the other fields keep their defaults until the caller sets them.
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
  for (const Reason &reason : Reasons)
    if (reason.Error == error)
      return reason.Text;
  // Gives the constant's name, which no locale translates, or null for an unknown number: 10
  // becomes "системная ошибка 10 (ECHILD)", while 9999 is shown as the number alone.
  const char *name = ::strerrorname_np(error);
  return "системная ошибка " + std::to_string(error) +
         (name != nullptr ? " (" + std::string(name) + ")" : "");
}

std::string FluidError::Message() const {
  switch (Kind) {
  case FluidErrorKind::None:
    return {};
  case FluidErrorKind::ShortLine:
    // The limits 148, 254, 100 and 259 in these sentences are plain text, so a change to a limit
    // must be repeated here.
    return "Файл " + Shown(Path) + Unfinished() + "в строке " + std::to_string(Line) +
           " только " + CountOf(Length, "знак", "знака", "знаков") +
           ", а нужно не меньше 148";
  case FluidErrorKind::LongLine:
    return "Файл " + Shown(Path) + Unfinished() + "строка " + std::to_string(Line) +
           " длиннее 254 знаков";
  case FluidErrorKind::TooManyRecords:
    return "Файл " + Shown(Path) + Unfinished() + "в нём больше 100 записей, строки с " +
           std::to_string(Line) + "-й не загружены";
  case FluidErrorKind::ReadFailed:
    return "Не удалось прочитать файл " + Shown(Path) + ": " + SystemErrorText(SystemError);
  case FluidErrorKind::PathUnavailable:
    return "Не удалось определить рабочий каталог: " + SystemErrorText(SystemError);
  case FluidErrorKind::PathTooLong:
    return "Полное имя файла данных длиннее 259 знаков: " + Shown(Path);
  case FluidErrorKind::ValueDoesNotFit:
    // Record counts from 0 and is shown from 1, so Record 0 reads as "записи 1"; Column is shown
    // as stored.
    return "Значение записи " + std::to_string(Record + 1) + " в столбце " +
           std::to_string(Column) + " не помещается в своё поле файла " + Shown(Path);
  case FluidErrorKind::WriteFailed:
    return "Не удалось записать файл " + Shown(Path) + ": " + SystemErrorText(SystemError) +
           Unchanged();
  case FluidErrorKind::NotRegularFile:
    return "Файл " + Shown(Path) + " не является обычным файлом";
  case FluidErrorKind::WriteProtected:
    return "Файл " + Shown(Path) + " защищён от записи" + Unchanged();
  case FluidErrorKind::BackupTooLarge:
    return "Файл " + Shown(Path) +
           " прочитан не до конца и слишком велик для резервной копии" + Unchanged();
  case FluidErrorKind::ChangedOnDisk:
    // An empty Target adds nothing; otherwise the sentence also says where the name now leads.
    return "Файл " + Shown(Path) + " изменён другой программой после того, как был прочитан " +
           "или записан" +
           (Target.empty() ? "" : ", и теперь это ссылка на " + Shown(Target));
  case FluidErrorKind::LinkRefused:
    return LinkTo(*this) + Unchanged();
  case FluidErrorKind::LinkWouldBeRefused:
    return LinkTo(*this) + ": сохранить правки этой таблицы не удастся";
  case FluidErrorKind::LockFailed:
    // A timeout here means that another holder kept the lock, which the table's general wording
    // would not tell. The 5 seconds are fixed in the text and do not follow SaveOptions::LockWait.
    return "Не удалось заблокировать файл " + Shown(Aside) + " для записи таблицы " +
           Shown(Path) + ": " +
           (SystemError == ETIMEDOUT ? "другая программа держит блокировку дольше 5 секунд"
                                     : SystemErrorText(SystemError)) +
           Unchanged();
  case FluidErrorKind::RecoveryCopyFailed:
    return "Файл " + Shown(Path) +
           " можно записать только на месте, но копию прежней таблицы в каталоге " +
           Shown(Aside) + " сделать не удалось: " + SystemErrorText(SystemError) + Unchanged();
  case FluidErrorKind::RewriteIncomplete:
    return "Не удалось записать файл " + Shown(Path) + ": " + SystemErrorText(SystemError) +
           ". Файл записан не полностью; прежняя таблица сохранена в " + Shown(Aside);
  case FluidErrorKind::RecoveryCopyLeft:
    return "Запись файла " + Shown(Path) +
           " на месте была прервана; прежняя таблица сохранена в " + Shown(Aside);
  // This kind and AclLost report a save that succeeded but lost some metadata, so the text says
  // that the file was written.
  case FluidErrorKind::GroupChanged:
    return "Файл " + Shown(Path) +
           " записан, но его группа теперь ваша: прежнюю группу файла вам назначать нельзя";
  case FluidErrorKind::AclLost:
    return "Файл " + Shown(Path) + " записан, но его список прав доступа (ACL) не сохранён: " +
           SystemErrorText(SystemError);
  case FluidErrorKind::ConverterUnavailable:
    // iconv_open reports an unsupported conversion as EINVAL, for which the table's "недопустимый
    // аргумент" would mislead.
    return "Не удалось открыть преобразование кодировки Windows-1251 библиотеки C: " +
           (SystemError == EINVAL ? std::string("в системе нет такого преобразования")
                                  : SystemErrorText(SystemError));
  case FluidErrorKind::NoTableLocation:
    return "«" + Shown(Path) + "» — не каталог и не файл plast.bdf в каталоге";
  }
  // A kind without a case ends here with the same empty text as None, so a new kind needs its own
  // case above.
  return {};
}
