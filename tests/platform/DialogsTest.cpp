// The message and error boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "BoxRecorder.h"
#include "Dialogs.h"
#include "FormFixture.h"
#include "Forms.h"
#include "Settings.h"
#include "TestFiles.h"

namespace {

// Opens the program's real message, choice and directory dialogs and answers them from within. A
// dialog blocks its caller until it closes, so each test queues a zero timer first; the dialog's
// own event loop runs it, and it reads what is shown and then presses something. What it saw goes
// into local variables, which are checked after the call returns. One test goes through a recorder
// in place of the window, and the directory tests share a fixture with a small directory tree.
TEST_F(FormTest, BoxesShowTheirTextAsPlainText) {
  ShowForm();
  const String text = "Файл /tmp/<b>x</b>/plast.bdf";
  QString shown;
  // Starts as a value other than the expected one, so a callback that never ran cannot pass for
  // plain text.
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
      // The timer may fire before the box has become the active window, so it waits for it.
      ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); }));
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      icon = box->icon();
      // The captions are gathered before anything is pressed, since a click closes the box.
      for (QAbstractButton *b : box->buttons())
        seen << b->text();
      // Returns right after the click, so Esc is not sent to a box already closing. An empty Press
      // matches no caption and falls through to Esc.
      for (QAbstractButton *b : box->buttons())
        if (b->text() == c.Press)
          return b->click();
      QTest::keyClick(box, Qt::Key_Escape);
    });
    const int answer = Application->MessageBox("Текст", "Заголовок", c.Flags);
    // Only the set of buttons counts here: the order in which the box lists them is not tied to
    // the flags, so both lists are sorted.
    seen.sort();
    QStringList expected = c.Buttons;
    expected.sort();
    EXPECT_EQ(seen, expected) << c.Flags;
    EXPECT_EQ(answer, c.Answer) << c.Flags << " " << c.Press.toStdString();
    // The mask parts the icon from the button flags; without an icon flag the box must show none.
    EXPECT_EQ(icon, (c.Flags & 0xF0) == MB_ICONQUESTION  ? QMessageBox::Question
                    : (c.Flags & 0xF0) == MB_ICONWARNING ? QMessageBox::Warning
                                                         : QMessageBox::NoIcon);
  }
}

// The real box of named buttons: their order, the one Enter presses, the one
// Esc and the window's close press, and the place of the one chosen.
TEST_F(FormTest, ChoiceBoxOffersItsNamedButtonsAndTellsWhichClosedIt) {
  struct Case {
    // Positions in the list of captions, counted from 0, like the answer.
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
      // Sorts by the place on the screen, as the toolkit may lay buttons out in another order than
      // they were added. The places are mapped to the box because the buttons sit in a container
      // with coordinates of its own.
      std::sort(buttons.begin(), buttons.end(), [box](QAbstractButton *a, QAbstractButton *b) {
        return a->mapTo(box, QPoint()).x() < b->mapTo(box, QPoint()).x();
      });
      for (QAbstractButton *b : buttons)
        order << b->text();
      // Without a default button the text stays empty and differs from the caption expected below.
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
    // The rows with default 1 and Esc 0, or 2 and 1, show that the two positions are really used
    // and not fixed to the first and last button.
    const int answer = ChoiceBox("Сохранить изменения?", "Заголовок", MB_ICONQUESTION,
                                 {"Сохранить", "Не сохранять", "Отмена"}, c.Default, c.Escape);
    EXPECT_EQ(order, (QStringList{"Сохранить", "Не сохранять", "Отмена"}))
        << "left to right as given";
    // value gives an empty string for a position outside the list, so a failed callback is
    // reported and does not crash the test.
    EXPECT_EQ(defaultText, order.value(c.Default));
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(answer, c.Answer) << c.Press.toStdString() << " " << c.Default << c.Escape;
  }
}

// Checks the request that reaches the handler when a recorder answers in place of the user. The
// default and Esc positions differ, 2 and 0, so the answer tells which of them was used.
TEST_F(FormTest, ChoiceBoxGoesThroughTheBoxHandler) {
  BoxRecorder boxes;
  boxes.Choice = 1;
  // The flags ask for OK and Cancel as well, which must not get into the request.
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

// A full stop is added when the last character ranks above the full stop itself: the slash comes
// just after it and gets one, while the minus and the closing bracket come before it and do not.
// The last byte of the Cyrillic word is above 0x7F in UTF-8 and has to rank high, not as a
// negative char. An empty text stays empty.
TEST(ErrorBoxText, AddsAFullStopAfterHigherCharacters) {
  EXPECT_EQ(ErrorBoxText("abc"), "abc.");
  EXPECT_EQ(ErrorBoxText("abc."), "abc.");
  EXPECT_EQ(ErrorBoxText(""), "");
  EXPECT_EQ(ErrorBoxText("(a)"), "(a)");
  EXPECT_EQ(ErrorBoxText("a-"), "a-");
  EXPECT_EQ(ErrorBoxText("a/"), "a/.");
  EXPECT_EQ(ErrorBoxText("Файл"), "Файл.");
}

// The directory dialog of SelectDirectory, answered while it is open.
class DirectoryDialogTest : public ::testing::Test {
protected:
  // Gives one directory with a table, another file and a subdirectory, and one without a table,
  // for the choices that must be taken or refused.
  void SetUp() override {
    std::filesystem::create_directories(dir / "west/deep");
    std::filesystem::create_directories(dir / "east");
    WriteBytes(dir / "west/plast.bdf", "table");
    WriteBytes(dir / "west/notes.txt", "notes");
  }

  // Runs SelectDirectory from start; answer gets the open dialog and the
  // button that accepts it, and closes it.
  bool Select(String &directory,
              const std::function<void(QFileDialog *, QPushButton *)> &answer) {
    QTimer::singleShot(0, [answer] {
      QFileDialog *dialog = nullptr;
      ASSERT_TRUE(QTest::qWaitFor([&dialog] {
        dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        return dialog != nullptr;
      }));
      // Found by its role, since its caption is replaced by a Russian one.
      QPushButton *choose = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Open);
      answer(dialog, choose);
      // A refused choice leaves the dialog open; without this the call below would not return.
      if (dialog->isVisible())
        dialog->reject(); // a case that is done with it
    });
    return SelectDirectory("Каталог таблицы plast.bdf", directory, "plast.bdf");
  }

  // The dialog's history goes below this directory for the length of a test and not into the
  // settings of whoever runs it.
  ScopedConfigHome config;
  TempDir dir;
};

struct ChoiceCase {
  const char *Name;
  std::string Chosen;               // selected in the dialog, or typed
  // Without a value the choice must be refused.
  std::optional<std::string> Opens; // the directory SelectDirectory gives
  bool Typed = false;
};

TEST_F(DirectoryDialogTest, TakesADirectoryOrThePlastBdfInOne) {
  const ChoiceCase cases[] = {
      {"a directory", dir / "east", dir / "east"},
      {"a directory below", dir / "west/deep", dir / "west/deep"},
      {"the table in a directory", dir / "west/plast.bdf", dir / "west"},
      {"the table, typed", dir / "west/plast.bdf", dir / "west", true},
      {"a directory, typed", dir / "east", dir / "east", true},
      {"another file", dir / "west/notes.txt", std::nullopt},
      {"a table that is not there", dir / "east/plast.bdf", std::nullopt},
  };
  for (const ChoiceCase &c : cases) {
    // Set anew for each case, because a choice that was taken overwrites it.
    String directory = dir / "west";
    bool enabled = false;
    const bool chosen = Select(directory, [&](QFileDialog *dialog, QPushButton *choose) {
      if (c.Typed) { // its last key after all the others
        auto *name = dialog->findChild<QLineEdit *>("fileNameEdit");
        const QString path = QString::fromStdString(c.Chosen);
        // Enters the path without its last character, which names nothing in the tree, and then
        // the whole of it. The button therefore has to follow the text as it changes.
        name->setText(path.chopped(1));
        Application->ProcessMessages();
        name->setText(path);
      } else {
        dialog->selectFile(QString::fromStdString(c.Chosen));
      }
      Application->ProcessMessages();
      // Read before the click, which may close the dialog.
      enabled = choose->isEnabled();
      choose->click();
    });
    EXPECT_EQ(chosen, c.Opens.has_value()) << c.Name;
    // After a refusal the variable must still hold the directory it started with.
    EXPECT_EQ(directory, c.Opens.value_or(dir / "west")) << c.Name;
    // The button's state is checked for accepted choices alone; for the others the result of the
    // click decides.
    if (c.Opens) {
      EXPECT_TRUE(enabled) << c.Name << ": the dialog's OK button is on";
    }
  }
}

TEST_F(DirectoryDialogTest, ShowsDirectoriesAndTheTablesInRussian) {
  String directory = dir / "west";
  QStringList shown;
  QString ok, cancel, opened;
  // Starts as true, so the test fails if the callback never gets to read the option.
  bool native = true;
  // Nothing is chosen here: the dialog is still open when the callback ends, and Select rejects
  // it.
  Select(directory, [&](QFileDialog *dialog, QPushButton *choose) {
    native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
    opened = dialog->directory().absolutePath();
    ok = choose->text();
    cancel = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text();
    const auto *list = dialog->findChild<QAbstractItemView *>("listView");
    QAbstractItemModel *files = list->model();
    const QModelIndex root = list->rootIndex();
    // The model reads the directory in the background, so its rows appear some time after the
    // dialog does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->rowCount(root) >= 2; }));
    Application->ProcessMessages();
    for (int row = 0; row < files->rowCount(root); ++row)
      shown << files->index(row, 0, root).data().toString();
  });
  EXPECT_FALSE(native) << "the native dialog shows no files";
  EXPECT_EQ(opened.toStdString(), dir / "west");
  shown.sort();
  // notes.txt is in the directory too and must not be listed.
  EXPECT_EQ(shown, QStringList({"deep", "plast.bdf"})) << shown.join(", ").toStdString();
  // The ampersand marks the letter used as the keyboard shortcut and is not shown.
  EXPECT_EQ(ok.toStdString(), "&Выбрать");
  EXPECT_EQ(cancel.toStdString(), "Отмена");
}

TEST_F(DirectoryDialogTest, CancelKeepsTheDirectoryAndTheHistoryStaysWithTheProgramsSettings) {
  String directory = dir / "west";
  const bool chosen = Select(directory, [](QFileDialog *dialog, QPushButton *) { dialog->reject(); });
  EXPECT_FALSE(chosen);
  EXPECT_EQ(directory, dir / "west");
  // The toolkit's dialog writes its history as it goes.
  EXPECT_EQ(ListDirectory(config.Path()), "plastedit");
  // The exact match also rules out any other file beside the one in which Qt keeps its dialog
  // settings.
  EXPECT_EQ(ListDirectory(config.Path() + "/plastedit"), "QtProject.conf");
  EXPECT_FALSE(Exists(SettingsFileName())) << "the program keeps nothing of its own";
}

} // namespace
