// The messages of failures, and the reasons of failed system calls.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "FluidError.h"
#include "TestFiles.h"

namespace {

TEST(FluidError, ReasonsAreRussianWhateverTheLocale) {
  // Some errors share a reason on purpose: EACCES and EPERM, EBUSY and ETXTBSY. The rows for
  // EPROTO and EHWPOISON expect the numbers that Linux gives them on its common architectures, 71
  // and 133; 99999 has no name, so the number stands alone.
  struct Case {
    int Error;
    const char *Reason;
  } cases[] = {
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
      {0, "неизвестная ошибка"},
      // Any other by its number and name, never in the C library's words.
      {EPROTO, "системная ошибка 71 (EPROTO)"},
      {EHWPOISON, "системная ошибка 133 (EHWPOISON)"},
      {99999, "системная ошибка 99999"},
  };
  // The whole table runs again under each locale, since strerror would answer in the language of
  // the current one. A locale that the machine lacks is skipped, but "C" exists everywhere, so the
  // table is checked at least once.
  for (const char *locale : {"C", "C.UTF-8", "en_US.UTF-8", "ru_RU.UTF-8", "de_DE.UTF-8"}) {
    ScopedLocale scoped(locale);
    if (!scoped.Ok())
      continue;
    for (const Case &c : cases) {
      FluidError error;
      error.Kind = FluidErrorKind::WriteFailed;
      error.Path = "/d/plast.bdf";
      error.SystemError = c.Error;
      // The whole message is compared, not just the reason, so a change to the wording around the
      // path or to the closing sentence fails here for every row.
      EXPECT_EQ(error.Message(),
                std::string("Не удалось записать файл /d/plast.bdf: ") + c.Reason +
                    ". Файл не изменён.")
          << locale << " " << c.Error;
    }
  }
}

// Paths go into boxes, titles and terminal lines: one problem, one line.
TEST(FluidError, PathsAreShownPrintable) {
  // Target and Aside are shown by one kind each in this table and stay empty in the other rows.
  // They carry control characters of their own, because escaping the main path alone would still
  // let a link's target or a copy's name break the line.
  struct Case {
    const char *Name;
    FluidErrorKind Kind;
    std::string Target, Aside;
    std::string Message; // "@" for the path as shown
  } cases[] = {
      {"a read failure", FluidErrorKind::ReadFailed, "", "", "Не удалось прочитать файл @: нет прав доступа"},
      {"a link refused", FluidErrorKind::LinkRefused, "/home/a/.bashrc\n", "",
       "Файл @ — ссылка на /home/a/.bashrc\\n, запись через неё запрещена. Файл не изменён."},
      {"a recovery copy left", FluidErrorKind::RecoveryCopyLeft, "", "/s/\x1b]0;x\a",
       "Запись файла @ на месте была прервана; прежняя таблица сохранена в /s/\\e]0;x\\x07"},
  };
  for (const Case &c : cases) {
    // Printed raw, this path would move a terminal's cursor up a line, erase that line and then
    // start a new one. EACCES is set in each case, but only the read failure's message is expected
    // to give its reason.
    FluidError error = SystemFailure(c.Kind, "/d/\x1b[1A\x1b[2K\n/plast.bdf", EACCES);
    error.Target = c.Target;
    error.Aside = c.Aside;
    std::string expected;
    // Going byte by byte is sound for the Russian text, because in UTF-8 no byte of a longer
    // character equals the ASCII "@".
    for (char ch : c.Message)
      expected += ch == '@' ? std::string("/d/\\e[1A\\e[2K\\n/plast.bdf") : std::string(1, ch);
    EXPECT_EQ(error.Message(), expected) << c.Name;
  }
}

} // namespace
