// The message and error boxes.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "BoxRecorder.h"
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

// The real box of named buttons: their order, the one Enter presses, the one
// Esc and the window's close press, and the place of the one chosen.
TEST_F(FormTest, ChoiceBoxOffersItsNamedButtonsAndTellsWhichClosedIt) {
  struct Case {
    int Default, Escape;
    QString Press; // a button's text, "Enter", "Esc" or "close"
    int Answer;
  } cases[] = {
      {0, 2, "Сохранить", 0}, {0, 2, "Не сохранять", 1}, {0, 2, "Отмена", 2},
      {0, 2, "Esc", 2},       {0, 2, "close", 2},        {0, 2, "Enter", 0},
      {1, 0, "Enter", 1},     {1, 0, "Esc", 0},          {2, 1, "close", 1},
  };
  ShowForm();
  for (const Case &c : cases) {
    QStringList order;
    QString defaultText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(QTest::qWaitFor(
          [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); }));
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      icon = box->icon();
      QList<QAbstractButton *> buttons = box->buttons();
      std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton *a, QAbstractButton *b) {
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
      });
      for (QAbstractButton *b : buttons)
        order << b->text();
      defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
      if (c.Press == "Esc")
        return QTest::keyClick(box, Qt::Key_Escape);
      if (c.Press == "Enter")
        return QTest::keyClick(box, Qt::Key_Return);
      if (c.Press == "close") {
        box->close();
        return;
      }
      for (QAbstractButton *b : buttons)
        if (b->text() == c.Press)
          return b->click();
    });
    const int answer = ChoiceBox("Сохранить изменения?", "Заголовок", MB_ICONQUESTION,
                                 {"Сохранить", "Не сохранять", "Отмена"}, c.Default, c.Escape);
    EXPECT_EQ(order, (QStringList{"Сохранить", "Не сохранять", "Отмена"}))
        << "left to right as given";
    EXPECT_EQ(defaultText, order.value(c.Default));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(answer, c.Answer) << c.Press.toStdString() << " " << c.Default << c.Escape;
  }
}

TEST_F(FormTest, ChoiceBoxGoesThroughTheBoxHandler) {
  BoxRecorder boxes;
  boxes.Choice = 1;
  EXPECT_EQ(ChoiceBox("Текст", "Заголовок", MB_ICONWARNING | MB_OKCANCEL, {"А", "Б", "В"}, 2, 0), 1);
  boxes.Choice = -1;
  EXPECT_EQ(ChoiceBox("Текст", "Заголовок", MB_ICONQUESTION, {"А", "Б", "В"}, 2, 0), 0)
      << "without a choice the recorder presses the Esc button";
  ASSERT_EQ(boxes.Shown.size(), 2u);
  const TMessageBoxRequest &box = boxes.Shown[0];
  EXPECT_EQ(box.Text, "Текст");
  EXPECT_EQ(box.Caption, "Заголовок");
  EXPECT_EQ(box.Flags, MB_ICONWARNING) << "the icon alone: the buttons are named";
  EXPECT_EQ(box.Buttons, (std::vector<String>{"А", "Б", "В"}));
  EXPECT_EQ(box.DefaultButton, 2);
  EXPECT_EQ(box.EscapeButton, 0);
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
