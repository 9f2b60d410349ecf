// The reference for start-up: a bare Qt window of the editor's size with an
// empty 16 x 101 grid, four buttons and a status bar, and nothing else.
#include <QApplication>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QWidget>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("bare window");
  window.resize(792, 535);
  auto *grid = new QTableWidget(100, 15, &window);
  grid->setGeometry(1, 4, 788, 477);
  const char *captions[] = {"Save", "Delete", "New", "Close"};
  const int lefts[] = {334, 418, 520, 643};
  for (int i = 0; i < 4; ++i)
    (new QPushButton(captions[i], &window))->setGeometry(lefts[i], 492, 80, 20);
  auto *bar = new QStatusBar(&window);
  bar->setGeometry(0, 516, 792, 19);
  window.show();
  return app.exec();
}
