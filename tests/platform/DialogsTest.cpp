// The message and error boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "Dialogs.h"
#include "FormFixture.h"
#include "Forms.h"

namespace {

TEST_F(FormTest, BoxesShowTheirTextAsPlainText) {
  ShowForm();
  const String text = "Файл /tmp/<b>x</b>/plast.bdf";
  QString shown;
  Qt::TextFormat format = Qt::AutoText;
  QTimer::singleShot(0, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    format = box->textFormat();
    box->accept();
  });
  EXPECT_EQ(Application->MessageBox(text, "Caption", MB_OK | MB_ICONWARNING), IDOK);
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(shown.toStdString(), text);
}

// The real box: its buttons in Russian, and the answer of the one pressed.
TEST_F(FormTest, MessageBoxOffersTheFlagsButtonsAndTellsWhichClosedIt) {
  struct Case {
    unsigned Flags;
    QStringList Buttons;
    QString Press; // a button's caption, or empty for Esc
    int Answer;
  } cases[] = {
      {MB_OK | MB_ICONWARNING, {"ОК"}, "ОК", IDOK},
      {MB_OK, {"ОК"}, "", IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, {"ОК", "Отмена"}, "ОК", IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, {"ОК", "Отмена"}, "Отмена", IDCANCEL},
      {MB_OKCANCEL, {"ОК", "Отмена"}, "", IDCANCEL},
      {MB_YESNO | MB_ICONQUESTION, {"Да", "Нет"}, "Да", IDYES},
      {MB_YESNO, {"Да", "Нет"}, "Нет", IDNO},
      {MB_YESNO, {"Да", "Нет"}, "", IDNO},
  };
  ShowForm();
  for (const Case &c : cases) {
    QStringList seen;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); }));
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      icon = box->icon();
      for (QAbstractButton *b : box->buttons())
        seen << b->text();
      for (QAbstractButton *b : box->buttons())
        if (b->text() == c.Press)
          return b->click();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    const int answer = Application->MessageBox("Текст", "Заголовок", c.Flags);
    seen.sort();
    QStringList expected = c.Buttons;
    expected.sort();
    EXPECT_EQ(seen, expected) << c.Flags;
    EXPECT_EQ(answer, c.Answer) << c.Flags << " " << c.Press.toStdString();
    EXPECT_EQ(icon, (c.Flags & 0xF0) == MB_ICONQUESTION  ? QMessageBox::Question
                    : (c.Flags & 0xF0) == MB_ICONWARNING ? QMessageBox::Warning
                                                         : QMessageBox::NoIcon);
  }
}

TEST(ErrorBoxText, AddsAFullStopAfterHigherCharacters) {
  EXPECT_EQ(ErrorBoxText("abc"), "abc.");
  EXPECT_EQ(ErrorBoxText("abc."), "abc.");
  EXPECT_EQ(ErrorBoxText(""), "");
  EXPECT_EQ(ErrorBoxText("(a)"), "(a)");
  EXPECT_EQ(ErrorBoxText("a-"), "a-");
  EXPECT_EQ(ErrorBoxText("a/"), "a/.");
  EXPECT_EQ(ErrorBoxText("Файл"), "Файл.");
}

} // namespace
