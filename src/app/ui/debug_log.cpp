#include "app/ui/debug_log.h"

namespace tw {

// Warnings and worse only, until the user asks for more.
Q_LOGGING_CATEGORY(lcInstance, "tidewing.instance", QtWarningMsg)
Q_LOGGING_CATEGORY(lcWindows, "tidewing.windows", QtWarningMsg)

}  // namespace tw
