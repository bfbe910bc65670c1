/*
 * Keeps one pointer to the installed composer and forwards each request to it; while the pointer
 * is null, requests are refused.
 */
#include "addressbook/mail_composer.h"

#include "app/error_report.h"

namespace tw {
namespace {

MailComposer* g_composer = nullptr;

}  // namespace

void InstallMailComposer(MailComposer* composer) { g_composer = composer; }

bool ComposeNewMessage(const ComposeRequest& request) {
  if (!g_composer) {
    ReportError(kComposingUnavailableText);
    return false;
  }
  g_composer->ComposeNew(request);
  return true;
}

}  // namespace tw
