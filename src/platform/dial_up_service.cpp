/*
 * Keeps one unowned pointer to the installed service and answers with a do-nothing object while it
 * is null.
 */
#include "platform/dial_up_service.h"

namespace tw {
namespace {

DialUpService* installed_service = nullptr;

}  // namespace

DialUpService& CurrentDialUpService() {
  static NoDialUpService none;
  return installed_service != nullptr ? *installed_service : none;
}

void InstallDialUpService(DialUpService* service) { installed_service = service; }

}  // namespace tw
