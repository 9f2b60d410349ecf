// The messages of failures, and the reasons of failed system calls.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "FluidError.h"
#include "TestFiles.h"

namespace {

TEST(FluidError, CommonReasonsAreRussianWhateverTheLocale) {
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
      {0, "неизвестная ошибка"},
  };
  for (const char *locale : {"C", "C.UTF-8", "en_US.UTF-8"}) {
    ScopedLocale scoped(locale);
    if (!scoped.Ok())
      continue;
    for (const Case &c : cases) {
      FluidError error;
      error.Kind = FluidErrorKind::WriteFailed;
      error.Path = "/d/plast.bdf";
      error.SystemError = c.Error;
      EXPECT_EQ(error.Message(),
                std::string("Не удалось записать файл /d/plast.bdf: ") + c.Reason +
                    ". Файл не изменён.")
          << locale << " " << c.Error;
    }
    // Anything else in the C library's words.
    EXPECT_EQ(SystemErrorText(EXDEV), std::strerror(EXDEV)) << locale;
  }
}

} // namespace
