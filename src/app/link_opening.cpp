/*
 * Decides whether a link may be opened and by what, then carries that decision out. PlanLinkLaunch
 * only builds a LinkLaunch from the scheme and the browser setting, without side effects;
 * LaunchLink starts the program, calls the mailto hook or reports the refusal. A scheme outside
 * the fixed list is refused, and so is text without one.
 */
#include "app/link_opening.h"

#include <array>
#include <cctype>

#include "app/desktop_opening.h"
#include "app/error_report.h"
#include "app/user_prompt.h"
#include "platform/system_shell.h"

namespace tw {
namespace {

constexpr std::array<std::string_view, 3> kBrowserSchemes = {"http", "https", "ftp"};
constexpr std::string_view kMailtoScheme = "mailto";

MailtoHook& InstalledMailtoHook() {
  // Empty until InstallMailtoHook sets it; an empty std::function tests false in LaunchLink.
  static MailtoHook hook;
  return hook;
}

bool IsSchemeCharacter(char c) {
  // The cast is needed because isalnum is undefined for negative char values, which non-ASCII
  // bytes can be.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

bool IsBrowserScheme(std::string_view scheme) {
  for (std::string_view allowed : kBrowserSchemes)
    if (scheme == allowed) return true;
  return false;
}

LinkLaunch Refusal(const std::string& link) {
  LinkLaunch launch;
  launch.refusal = "The link \"" + link + "\" was not opened: only http, https, ftp and mailto links are opened.";
  return launch;
}

LinkLaunch Started(LinkHandler handler, const std::string& program, const std::string& link) {
  LinkLaunch launch;
  launch.handler = handler;
  launch.program = program;
  launch.arguments = {link};
  return launch;
}

}  // namespace

std::string LinkScheme(std::string_view link) {
  size_t colon = link.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(link[0])))
    return "";
  std::string scheme;
  for (char c : link.substr(0, colon)) {
    if (!IsSchemeCharacter(c)) return "";
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return scheme;
}

LinkLaunch PlanLinkLaunch(const std::string& link, const BrowserSetting& browser) {
  std::string scheme = LinkScheme(link);
  if (scheme == kMailtoScheme) return Started(LinkHandler::kMailto, kDesktopOpener, link);
  if (!IsBrowserScheme(scheme)) return Refusal(link);
  if (browser.use_custom) return Started(LinkHandler::kBrowser, browser.program, link);
  return Started(LinkHandler::kDesktop, kDesktopOpener, link);
}

void InstallMailtoHook(MailtoHook hook) { InstalledMailtoHook() = std::move(hook); }

void LaunchLink(const LinkLaunch& launch, const std::string& link) {
  if (launch.handler == LinkHandler::kRefused) {
    ReportError(launch.refusal);
  } else if (launch.handler == LinkHandler::kMailto && InstalledMailtoHook()) {
    // Without a hook, a mailto plan falls through to the desktop opener in the last branch.
    InstalledMailtoHook()(link);
  } else if (launch.handler == LinkHandler::kBrowser) {
    // The program name and the link are copied, so the callback does not depend on `launch` or
    // `link` still existing.
    StartProgramThen(launch.program, launch.arguments, [program = launch.program, link](bool started) {
      if (!started)
        CurrentPrompt().Warn(kNotOpenedCaption,
                             NotOpenedText("the link", link, "the browser \"" + program + "\" did not start"));
    });
  } else {
    OpenOnDesktopOrSay(link, "the link");  // the opener tests may have replaced
  }
}

}  // namespace tw
