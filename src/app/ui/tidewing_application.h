// The application object. Its event dispatch is the global handler for
// errors that no operation caught: they are reported and the program goes on.
#pragma once

#include <QApplication>

namespace tw {

class TidewingApplication : public QApplication {
  Q_OBJECT
 public:
  TidewingApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tw
