/*
 * Turns failures into the engine's exceptions: a system error number picks a message template, and
 * QdbMessage puts the file name into it. FileErrorFor returns the exception instead of throwing
 * it, so the throw is left to the caller.
 */
#include "qdb/qdb_errors.h"

#include <cerrno>

namespace tw {

std::string QdbMessage(const char* message_template, const std::string& name) {
  std::string message = message_template;
  size_t place = message.find("%s");
  // Replaces once and does not search again, so a "%s" inside `name` stays as it is. A template
  // without the mark comes back whole.
  if (place != std::string::npos) message.replace(place, 2, name);
  return message;
}

EQDBFileError FileErrorFor(int error_number, const std::string& name) {
  using namespace qdb_messages;
  switch (error_number) {
    case ENOENT:
      return EQDBFileError(QdbMessage(kFileNotFound, name));
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
      return EQDBFileError(kDriveNotReady);
    case EMFILE:
    case ENFILE:
      return EQDBFileError(kNoHandles);
    case EACCES:
    case EPERM:
    case EBUSY:
    case ETXTBSY:
    case EROFS:
    case EWOULDBLOCK:
      return EQDBFileError(QdbMessage(kInUse, name));
    case EISDIR:
      return EQDBFileError(QdbMessage(kIsFolder, name));
    case ENOSPC:
    case EDQUOT:
      return EQDBFileError(kDriveFull);
    default:
      // With no case of its own, the error number itself goes into the text in place of the name.
      return EQDBFileError(QdbMessage(kUnidentified, std::to_string(error_number)));
  }
}

}  // namespace tw
