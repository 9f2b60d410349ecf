#include "Dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "Forms.h"
#include "Settings.h"

void HandKeyboardBack(QWidget *closing) {
  QWidget *behind = closing->parentWidget();
  if (closing->isActiveWindow() && behind != nullptr && behind->isVisible())
    behind->activateWindow();
}

namespace {
// A message box that hands the keyboard back to its window as it closes.
class Box : public QMessageBox {
public:
  Box(Icon icon, const QString &caption, const QString &text, QWidget *parent)
      : QMessageBox(icon, caption, text, QMessageBox::NoButton, parent) {
    connect(this, &QMessageBox::buttonClicked, this, [this] { HandKeyboardBack(this); });
  }

protected:
  bool event(QEvent *event) override {
    if (event->type() == QEvent::Close) // the window manager's close
      HandKeyboardBack(this);
    return QMessageBox::event(event);
  }
};
} // namespace

int ShowMessageBox(const TMessageBoxRequest &Request) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (Request.Flags & 0xF0) {
  case MB_ICONSTOP:
    icon = QMessageBox::Critical;
    break;
  case MB_ICONQUESTION:
    icon = QMessageBox::Question;
    break;
  case MB_ICONWARNING:
    icon = QMessageBox::Warning;
    break;
  case MB_ICONINFORMATION:
    icon = QMessageBox::Information;
    break;
  default:
    break;
  }
  QWidget *parent = QApplication::activeWindow();
  TForm *mainForm = Application->MainForm();
  if (parent == nullptr && mainForm != nullptr && mainForm->Visible())
    parent = mainForm->Native();
  Box box(icon, QString::fromStdString(Request.Caption), QString::fromStdString(Request.Text),
          parent);
  box.setTextFormat(Qt::PlainText); // a path or a cell may hold "<b>"
  // Each button with the answer it gives.
  std::vector<std::pair<QPushButton *, int>> buttons;
  std::size_t defaultAt = 0, escapeAt = 0;
  if (!Request.Buttons.empty()) {
    // Action buttons keep the order they are given in.
    for (std::size_t i = 0; i < Request.Buttons.size(); ++i)
      buttons.emplace_back(box.addButton(QString::fromStdString(Request.Buttons[i]),
                                         QMessageBox::ActionRole),
                           static_cast<int>(i));
    const auto place = [&buttons](int at) {
      return static_cast<std::size_t>(std::clamp<int>(at, 0, static_cast<int>(buttons.size()) - 1));
    };
    defaultAt = place(Request.DefaultButton);
    escapeAt = place(Request.EscapeButton);
  } else {
    // The answers in the program's language, whether or not the toolkit's
    // translation is there.
    struct Answer {
      const char *Caption;
      QMessageBox::ButtonRole Role;
      int Id;
    };
    static const Answer ok{"ОК", QMessageBox::AcceptRole, IDOK},
        cancel{"Отмена", QMessageBox::RejectRole, IDCANCEL},
        yes{"Да", QMessageBox::YesRole, IDYES}, no{"Нет", QMessageBox::NoRole, IDNO};
    std::vector<Answer> answers;
    switch (Request.Flags & 0x0F) {
    case MB_OKCANCEL:
      answers = {ok, cancel};
      break;
    case MB_YESNO:
      answers = {yes, no};
      break;
    default:
      answers = {ok};
      break;
    }
    for (const Answer &answer : answers)
      buttons.emplace_back(box.addButton(QString::fromUtf8(answer.Caption), answer.Role), answer.Id);
    escapeAt = buttons.size() - 1;
  }
  box.setDefaultButton(buttons[defaultAt].first);
  box.setEscapeButton(buttons[escapeAt].first);
  box.exec();
  for (const auto &[button, answer] : buttons)
    if (box.clickedButton() == button)
      return answer;
  return buttons[escapeAt].second;
}

int ChoiceBox(const String &Text, const String &Caption, unsigned Icon,
              const TChoiceButtons &Buttons, int DefaultButton, int EscapeButton) {
  TMessageBoxRequest request;
  request.Text = Text;
  request.Caption = Caption;
  request.Flags = Icon & 0xF0;
  request.Buttons.assign(Buttons.begin(), Buttons.end());
  request.DefaultButton = DefaultButton;
  request.EscapeButton = EscapeButton;
  return Application->MessageBox(request);
}

String ErrorBoxText(const String &message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
    return message + ".";
  return message;
}

namespace {
// The toolkit's own directory dialog, which shows the files named FileName
// too, so that the user sees which directory holds one; OK takes either a
// directory or such a file, whose directory is the one chosen.
class DirectoryDialog : public QFileDialog {
public:
  DirectoryDialog(QWidget *parent, const QString &caption, const QString &directory,
                  const QString &fileName)
      : QFileDialog(parent, caption, directory), fileName_(fileName) {
    setOption(QFileDialog::DontUseNativeDialog); // the native one shows no files
    setFileMode(QFileDialog::Directory);
    if (!fileName_.isEmpty())
      setNameFilter(fileName_);
    // The dialog turns its OK button off on a file; on such a file it stays
    // on, whether the file is selected or typed.
    if (auto *box = findChild<QDialogButtonBox *>())
      choose_ = box->button(QDialogButtonBox::Open);
    if (choose_ == nullptr)
      return;
    choose_->installEventFilter(this);
    connect(this, &QFileDialog::currentChanged, this, [this] { KeepChooseOn(); });
    if (auto *name = findChild<QLineEdit *>("fileNameEdit"))
      connect(name, &QLineEdit::textChanged, this, [this] { KeepChooseOn(); });
  }

  // The directory chosen, once the dialog is accepted.
  QString Chosen() const { return chosen_; }

  void accept() override {
    if (const QString file = NamedFile(); !file.isEmpty()) {
      chosen_ = QFileInfo(file).absolutePath();
      QDialog::accept();
      return;
    }
    QFileDialog::accept();
    if (result() == QDialog::Accepted)
      chosen_ = selectedFiles().value(0);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == choose_ && event->type() == QEvent::EnabledChange)
      KeepChooseOn();
    return QFileDialog::eventFilter(watched, event);
  }

private:
  void KeepChooseOn() {
    if (!choose_->isEnabled() && !NamedFile().isEmpty())
      choose_->setEnabled(true);
  }

  // Returns the file of that name that the user chose, or an empty text.
  QString NamedFile() const {
    const QFileInfo chosen(selectedFiles().value(0));
    if (fileName_.isEmpty() || chosen.fileName() != fileName_ || !chosen.isFile())
      return {};
    return chosen.absoluteFilePath();
  }

  QString fileName_;
  QString chosen_;
  QPushButton *choose_ = nullptr;
};
} // namespace

bool SelectDirectory(const String &Caption, String &Directory, const String &FileName) {
  KeepToolkitSettingsWithOurs(); // before the dialog reads its history
  DirectoryDialog dialog(QApplication::activeWindow(), QString::fromStdString(Caption),
                         QString::fromStdString(Directory), QString::fromStdString(FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.Chosen().isEmpty())
    return false;
  Directory = dialog.Chosen().toStdString();
  return true;
}

namespace {
// A file dialog that hands the keyboard back to its window as it closes.
class FileDialog : public QFileDialog {
public:
  using QFileDialog::QFileDialog;

protected:
  void done(int result) override {
    HandKeyboardBack(this);
    QFileDialog::done(result);
  }
};
} // namespace

bool PromptForFileName(String &FileName, const String &Filter, const String &DefaultExt,
                       const String &Title, const String &InitialDir, bool SaveDialog) {
  FileDialog dialog(QApplication::activeWindow(), QString::fromStdString(Title),
                    QString::fromStdString(InitialDir), QString::fromStdString(Filter));
  dialog.setAcceptMode(SaveDialog ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(SaveDialog ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QString::fromStdString(DefaultExt));
  if (!FileName.empty())
    dialog.selectFile(QString::fromStdString(FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  FileName = dialog.selectedFiles().front().toStdString();
  return true;
}

bool DisplayAvailable() {
  for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char *value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return true;
  }
  return false;
}
