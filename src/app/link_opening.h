// Opening a link the user clicked in a message (or selected and launched).
// Mail comes from strangers, so a link is only ever handed over as one
// argument, exactly as it stands (still percent-encoded), and only web, ftp
// and mail links are opened at all: a file: link or a scheme some desktop
// handler registered could otherwise run or reveal things on this machine.
// PlanLinkLaunch decides, LaunchLink acts; windows call OpenLink (app/options.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class LinkHandler { kRefused, kBrowser, kDesktop, kMailto };

struct LinkLaunch {
  LinkHandler handler = LinkHandler::kRefused;
  // The program and its arguments; the link is always exactly one argument.
  std::string program;
  std::vector<std::string> arguments;
  // kRefused: what the user is told.
  std::string refusal;
};

// [Options] Advanced_UseCostumBrowser and Advanced_Browser.
struct BrowserSetting {
  bool use_custom = false;
  std::string program;
};

// The link's scheme, lower-cased, without its ":"; empty when the text does
// not start with one.
std::string LinkScheme(std::string_view link);
// http, https, ftp: the browser (the custom one when set, else the desktop's);
// mailto: the mail hook, else the desktop; anything else is refused.
LinkLaunch PlanLinkLaunch(const std::string& link, const BrowserSetting& browser);

// Receives mailto links once a composition window can take them; until one
// is installed they go to the desktop's mail handler. nullptr uninstalls.
using MailtoHook = std::function<void(const std::string& link)>;
void InstallMailtoHook(MailtoHook hook);

// Carries out a plan: starts the program, hands a mailto link to the hook,
// or reports the refusal through ReportError. A link that nothing could
// open is put to the user with its address (app/desktop_opening.h).
void LaunchLink(const LinkLaunch& launch, const std::string& link);

}  // namespace tw
