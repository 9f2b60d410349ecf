#include "Dialogs.h"

#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "Forms.h"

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
  // The answers in the program's language: no Qt translation is loaded.
  struct Answer {
    const char *Caption;
    QMessageBox::ButtonRole Role;
    int Id;
  };
  static const Answer ok{"ОК", QMessageBox::AcceptRole, IDOK},
      cancel{"Отмена", QMessageBox::RejectRole, IDCANCEL}, yes{"Да", QMessageBox::YesRole, IDYES},
      no{"Нет", QMessageBox::NoRole, IDNO};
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
  std::vector<QPushButton *> buttons;
  for (const Answer &answer : answers)
    buttons.push_back(box.addButton(QString::fromUtf8(answer.Caption), answer.Role));
  box.setDefaultButton(buttons.front());
  box.setEscapeButton(buttons.back());
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i])
      return answers[i].Id;
  return answers.back().Id;
}

String ErrorBoxText(const String &message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
    return message + ".";
  return message;
}

bool SelectDirectory(const String &Caption, String &Directory) {
  const QString chosen = QFileDialog::getExistingDirectory(
      QApplication::activeWindow(), QString::fromStdString(Caption),
      QString::fromStdString(Directory), QFileDialog::ShowDirsOnly);
  if (chosen.isEmpty())
    return false;
  Directory = chosen.toStdString();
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
