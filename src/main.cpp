// The Tidewing program's entry.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setApplicationName("Tidewing");
  QMainWindow window;
  window.setWindowTitle("Tidewing");
  window.show();
  return application.exec();
}
