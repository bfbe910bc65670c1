// The program's debug log: Qt logging categories that stay silent unless
// turned on, for instance with
//   QT_LOGGING_RULES="tidewing.*.info=true" tidewing
// Their lines go to standard error. They tell what the program did that is
// not visible from outside it: which requests a later start handed over,
// which windows opened with what in them. Never write a password or other
// secret here.
#pragma once

#include <QLoggingCategory>

namespace tw {

// "tidewing.instance": each request a later start hands over.
Q_DECLARE_LOGGING_CATEGORY(lcInstance)
// "tidewing.windows": each composition window opened, with its recipients
// and subject.
Q_DECLARE_LOGGING_CATEGORY(lcWindows)

}  // namespace tw
