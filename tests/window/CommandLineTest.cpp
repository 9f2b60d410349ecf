// plastedit's command line: its options, a directory to work in, and the
// directory dialog of a start from the menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "BoxRecorder.h"
#include "CommandLine.h"
#include "FluidFile.h"
#include "FormNas.h"
#include "Records.h"
#include "Settings.h"
#include "TestFiles.h"
#include "Unprivileged.h"
#include "Version.h"

namespace {

namespace fs = std::filesystem;

// Builds the arguments as main receives them: the program's name first and a closing null pointer
// that the count leaves out. The strings are taken by value, so the pointers lead to writable text
// that lives until the parser returns.
EditorCommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "plastedit");
  std::vector<char *> argv;
  for (std::string &arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  return ParseEditorCommandLine(static_cast<int>(args.size()), argv.data());
}

TEST(EditorCommandLine, OptionsAndTheOneArgument) {
  using K = EditorCommandLine::Kind;
  // TextStart is only the beginning of the text that is printed, so the help can grow without a
  // change here. Argument and Ask count for cases that open the editor and are not compared for
  // the others. An empty argument is given and therefore differs from nullopt.
  struct Case {
    std::vector<std::string> Args;
    K Action;
    std::string TextStart;
    std::optional<std::string> Argument;
    bool Ask;
  } cases[] = {
      {{}, K::OpenEditor, "", std::nullopt, false},
      {{"fields/west"}, K::OpenEditor, "", "fields/west", false},
      {{"--ask-directory"}, K::OpenEditor, "", std::nullopt, true},
      {{"--ask-directory", "/data/plast.bdf"}, K::OpenEditor, "", "/data/plast.bdf", true},
      {{"/data", "--ask-directory"}, K::OpenEditor, "", "/data", true},
      {{"--", "--odd name"}, K::OpenEditor, "", "--odd name", false},
      {{""}, K::OpenEditor, "", "", false},
      {{"--help"}, K::ShowText, "Использование: plastedit [--ask-directory]", std::nullopt, false},
      {{"--version"}, K::ShowText, std::string("plastedit ") + PlasteditVersion + "\n",
       std::nullopt, false},
      {{"--frobnicate"}, K::UsageError,
       "plastedit: неизвестный параметр «--frobnicate»\nСправка: plastedit --help\n",
       std::nullopt, false},
      {{"-x"}, K::UsageError, "plastedit: неизвестный параметр «-x»\n", std::nullopt, false},
      {{"a", "b"}, K::UsageError, "plastedit: лишний аргумент «b»\n", std::nullopt, false},
      {{"a", "b\x1b[1A\x1b[2K\nforged"}, K::UsageError,
       "plastedit: лишний аргумент «b\\e[1A\\e[2K\\nforged»\n", std::nullopt, false},
      {{"--x\x7f"}, K::UsageError, "plastedit: неизвестный параметр «--x\\x7f»\n", std::nullopt,
       false},
  };
  for (const Case &c : cases) {
    const std::string name = c.Args.empty() ? "(none)" : c.Args.front();
    const EditorCommandLine line = Parse(c.Args);
    EXPECT_EQ(line.Action, c.Action) << name;
    // Finding the text at position 0 tests for a prefix. An empty TextStart fits whatever the text
    // is.
    EXPECT_EQ(line.Text.rfind(c.TextStart, 0), 0u) << name << ": " << line.Text;
    if (c.Action == K::OpenEditor) {
      EXPECT_EQ(line.Argument, c.Argument) << name;
      EXPECT_EQ(line.AskDirectory, c.Ask) << name;
    }
  }
}

TEST(EditorCommandLine, DirectoryOfAnArgument) {
  TempDir dir;
  fs::create_directories(dir / "west");
  // Makes plast.bdf itself a directory, for the case where the name fits but is no file.
  fs::create_directories(dir / "east/plast.bdf");
  WriteBytes(dir / "west/plast.bdf", GoodFile(1));
  WriteBytes(dir / "west/other.bdf", GoodFile(1));
  // An empty Expected means that the argument leads to no table directory. A directory comes back
  // as it was written, with its closing slash if it had one.
  struct Case {
    std::string Argument;
    std::string Expected;
  } cases[] = {
      {dir / "west", dir / "west"},
      {dir / "west/", dir / "west/"},
      {dir / "west/plast.bdf", dir / "west"},
      {dir / "north", ""},               // no such directory
      {dir / "west/other.bdf", ""},      // not the table's name
      {dir / "west/plast.bdf/", ""},     // a file is no directory
      {dir / "west/new/plast.bdf", ""},  // nor is a directory that is not there
      {dir / "east/plast.bdf", dir / "east/plast.bdf"}, // a directory of that name
      {"", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DirectoryOfArgument(c.Argument), c.Expected) << c.Argument;

  // A plast.bdf not made yet is in its directory all the same, and a bare
  // name is in the working directory.
  EXPECT_EQ(DirectoryOfArgument(dir / "plast.bdf"), dir.Path());
  EXPECT_EQ(DirectoryOfArgument("plast.bdf"), ".");
}

// Runs each case in a scratch directory and comes back; keeps the settings
// of the run away from the user's.
class TableDirectoryTest : public ::testing::Test {
protected:
  // The window goes first, while its directory is still the current one. The working directory is
  // then restored before the members are destroyed, so that the scratch directory is not removed
  // from under the process and the next test starts where this one did.
  void TearDown() override {
    delete form;
    fs::current_path(oldDirectory);
    Application->Initialize(); // forget a Terminate of the run before
  }

  // Returns -1 when the editor may open. Other values are the exit status to end with: 0 after
  // Cancel, 1 when the directory cannot be entered, 2 for an argument that names none.
  int Enter(std::optional<std::string> argument, bool ask) {
    EditorCommandLine line;
    line.Argument = std::move(argument);
    line.AskDirectory = ask;
    return EnterTableDirectory(line);
  }

  // Answers the next directory dialog with a directory or a file in one, or
  // Cancel; keeps the directory it opened in.
  void AnswerDialog(std::optional<std::string> choice) {
    // The dialog blocks its caller in an event loop of its own, so the answer has to be arranged
    // before Enter is called. The timer fires inside that loop and tries again every 10 ms until a
    // file dialog is the active modal window.
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [this, timer, choice] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      // Stopped before the answer is given, so that it answers one dialog. It is deleted later
      // because this code runs inside its own signal.
      timer->deleteLater();
      timer->stop();
      // Read before the choice is made, as choosing a file may move the dialog to another
      // directory.
      opened = dialog->directory().absolutePath().toStdString();
      if (choice) {
        dialog->selectFile(QString::fromStdString(*choice));
        static_cast<QDialog *>(dialog)->accept(); // public as a dialog's
      } else {
        dialog->reject();
      }
    });
    timer->start(10);
  }

  // Opens the window on the table of the current directory, so Enter has to come first. TearDown
  // deletes the window.
  void OpenWindow() {
    form = new TFormNas(nullptr);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Native()));
  }

  TempDir dir;
  ScopedConfigHome config;
  // Taken while the fixture is built, before a test can change the working directory.
  fs::path oldDirectory = fs::current_path();
  BoxRecorder boxes;
  TFormNas *form = nullptr;
  std::string opened;
};

TEST_F(TableDirectoryTest, TheArgumentsDirectoryIsAsIfStartedThere) {
  // A file cut short: the same box as a start in its directory, and the
  // first save keeps the old file beside it.
  fs::create_directories(dir / "west");
  const std::string cut = GoodFile(2) + "\r\nshort";
  WriteBytes(dir / "west/plast.bdf", cut);
  ASSERT_EQ(Enter(dir / "west/plast.bdf", true), -1) << "a file makes --ask-directory do nothing";
  EXPECT_EQ(fs::current_path(), fs::path(dir / "west"));
  OpenWindow();
  EXPECT_STREQ(DataFilePath, (dir / "west/plast.bdf").c_str());
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, "Файл " + dir / "west/plast.bdf" +
                                     " прочитан не до конца: в строке 3 только 5 знаков, а "
                                     "нужно не меньше 148.");
  form->Button1Click(nullptr);
  // The backup holds every byte of the old file, the short line included, while the new file holds
  // just the two records that were read.
  EXPECT_EQ(ReadBytes(dir / "west/plast.bdf.bak"), cut);
  EXPECT_EQ(ReadBytes(dir / "west/plast.bdf"), GoodFile(2));
  EXPECT_EQ(ListDirectory(dir.Path()), "west");
}

TEST_F(TableDirectoryTest, ADirectoryWithoutATableGetsItOnTheFirstSave) {
  fs::create_directories(dir / "east");
  ASSERT_EQ(Enter(dir / "east", false), -1);
  OpenWindow();
  EXPECT_EQ(form->Table.RecordCount, 0);
  EXPECT_TRUE(boxes.Shown.empty());
  form->Button1Click(nullptr);
  EXPECT_EQ(ListDirectory(dir / "east"), "plast.bdf");
}

TEST_F(TableDirectoryTest, AnArgumentThatNamesNoTableDirectoryIsAUsageError) {
  WriteBytes(dir / "notes.txt", "x");
  // Shown is the argument as the box prints it: the escape character becomes \e and the bell \x07,
  // so a name cannot bring control characters into the message.
  struct Case {
    std::string Argument, Shown;
  } cases[] = {{dir / "missing", dir / "missing"},
               {dir / "notes.txt", dir / "notes.txt"},
               {dir / "a\x1b]0;PWNED\a", dir / "a\\e]0;PWNED\\x07"}};
  for (const auto &[argument, shown] : cases) {
    boxes.Shown.clear();
    // The option asks for the dialog, but a wrong argument is told before one opens. No answer is
    // prepared here, so a dialog would leave the test waiting.
    EXPECT_EQ(Enter(argument, true), 2) << argument;
    ASSERT_EQ(boxes.Shown.size(), 1u) << argument;
    EXPECT_EQ(boxes.Shown[0].Text,
              "«" + shown + "» — не каталог и не файл plast.bdf в каталоге.");
    EXPECT_EQ(boxes.Shown[0].Caption, Application->Title());
    EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(fs::current_path(), oldDirectory);
  }
  // The missing directories were not created on the way.
  EXPECT_EQ(ListDirectory(dir.Path()), "notes.txt");
}

TEST_F(TableDirectoryTest, WithoutTheOptionNothingChanges) {
  EXPECT_EQ(Enter(std::nullopt, false), -1);
  EXPECT_EQ(fs::current_path(), oldDirectory);
  EXPECT_EQ(ReadSetting(LastDirectorySetting), "");
}

TEST_F(TableDirectoryTest, TheDialogStartsWhereTheLastChoiceWas) {
  fs::create_directories(dir / "north");
  fs::create_directories(dir / "south");
  AnswerDialog(dir / "north");
  ASSERT_EQ(Enter(std::nullopt, true), -1);
  EXPECT_EQ(fs::current_path(), fs::path(dir / "north"));
  EXPECT_EQ(ReadSetting(LastDirectorySetting), dir / "north");
  EXPECT_TRUE(Exists(config.Path() + "/plastedit/plastedit.conf")) << "kept in the private directory";

  // Back in the first directory, so that the dialog can open in north only because it was
  // remembered and not because it is the current one.
  fs::current_path(oldDirectory);
  AnswerDialog(dir / "south");
  ASSERT_EQ(Enter(std::nullopt, true), -1);
  EXPECT_EQ(opened, dir / "north");
  EXPECT_EQ(fs::current_path(), fs::path(dir / "south"));
  EXPECT_EQ(ReadSetting(LastDirectorySetting), dir / "south");
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(TableDirectoryTest, CancelEndsWithNothingWritten) {
  AnswerDialog(std::nullopt);
  // Cancel is an ordinary end with status 0, told by no box.
  EXPECT_EQ(Enter(std::nullopt, true), 0);
  EXPECT_EQ(fs::current_path(), oldDirectory);
  // The toolkit's dialog keeps its own history, beside the program's
  // settings; the program keeps nothing.
  EXPECT_EQ(ListDirectory(config.Path()), "plastedit");
  EXPECT_EQ(ListDirectory(config.Path() + "/plastedit"), "QtProject.conf");
  EXPECT_EQ(ReadSetting(LastDirectorySetting), "");
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(TableDirectoryTest, ChoosingAPlastBdfInTheDialogOpensThatTable) {
  fs::create_directories(dir / "west");
  WriteBytes(dir / "west/plast.bdf", GoodFile(3));
  AnswerDialog(dir / "west/plast.bdf");
  ASSERT_EQ(Enter(std::nullopt, true), -1);
  EXPECT_EQ(fs::current_path(), fs::path(dir / "west"));
  EXPECT_EQ(ReadSetting(LastDirectorySetting), dir / "west") << "its directory is remembered";
  OpenWindow();
  EXPECT_EQ(form->Table.RecordCount, 3);
  EXPECT_TRUE(boxes.Shown.empty());
}

// A directory that is there but may not be entered: it is no table's
// directory to open, nor is the one the program started in.
TEST_F(TableDirectoryTest, ADirectoryThatCannotBeEnteredIsToldAndEndsWithTheFailureStatus) {
  fs::create_directories(dir / "locked");
  WriteBytes(dir / "plast.bdf", GoodFile(1)); // where the program starts
  // Under root the body runs as another user, who needs the right to read and enter the scratch
  // directory to start in it.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec);
  // Only the owner may enter this one, so the other user's attempt ends with EACCES, the error
  // that the message spells out.
  fs::permissions(dir / "locked", fs::perms::owner_all);
  fs::current_path(dir.Path());
  // The directory itself and a table in it must give the same message, which names the directory
  // in both cases.
  for (const std::string &argument : {dir / "locked", dir / "locked/plast.bdf"}) {
    AsUnprivilegedUser([&] {
      const int status = Enter(argument, false);
      EXPECT_EQ(status, 1) << argument;
      ASSERT_EQ(boxes.Shown.size(), 1u) << argument;
      EXPECT_EQ(boxes.Shown[0].Text,
                "Не удалось перейти в каталог " + dir / "locked" + ": " + SystemErrorText(EACCES) +
                    ".")
          << argument;
      EXPECT_EQ(boxes.Shown[0].Flags, MB_OK | MB_ICONSTOP);
      EXPECT_EQ(fs::current_path(), fs::path(dir.Path())) << "still where it started";
    });
  }
  fs::permissions(dir / "locked", fs::perms::owner_all | fs::perms::group_all);
}

} // namespace
