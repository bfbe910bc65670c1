/*
 * Turns the result of the account discovery into JSON and into a filled account form.
 * TakeFoundSettings runs first and either stops at showing the settings or, once they are
 * confirmed, copies them into the form. After the caller has created the account,
 * FinishFoundAccount adds the OAuth sign-in where needed and prints the same JSON with the
 * account's name, so the DiscoveredSettings filled by the first call must be kept for the second.
 */
#include "cli/found_account_settings.h"

#include <ostream>

#include "transport/account_discovery.h"

namespace tw::cli {
namespace {

// A server that was not found becomes null, so the "pop3" and "smtp" keys are present in either
// case.
nlohmann::json ServerJson(const std::optional<FoundServer>& found) {
  if (!found) return nullptr;
  return {{"host", ToValidUtf8(found->server.host)},
          {"port", found->server.port},
          {"security", found->server.security},
          {"source", found->source},
          {"confidence", found->confidence}};
}

}  // namespace

nlohmann::json DiscoveredSettingsJson(const DiscoveredSettings& found) {
  nlohmann::json notes = nlohmann::json::array();
  for (const std::string& note : found.notes) notes.push_back(ToValidUtf8(note));
  nlohmann::json json = {{"address", ToValidUtf8(found.address)},
                         {"found", found.Found()},
                         {"complete", found.Complete()},
                         {"pop3", ServerJson(found.pop3)},
                         {"smtp", ServerJson(found.smtp)},
                         {"user", ToValidUtf8(found.user_name)},
                         {"smtp_user", ToValidUtf8(found.smtp_user_name)},
                         {"authentication", found.authentication},
                         {"oauth_provider", ToValidUtf8(found.oauth_provider)},
                         {"source", found.Source()},
                         {"confidence", found.Confidence()},
                         {"needs_confirmation", found.NeedsConfirmation()},
                         {"problem", ToValidUtf8(DiscoveryProblem(found))},
                         {"notes", notes}};
  return json;
}

bool TakeFoundSettings(CliContext& context, std::vector<std::string>& args, NewAccountForm& form,
                       DiscoveredSettings& found) {
  bool confirmed = TakeFlag(args, "--yes");
  found = DiscoverAccountSettings(form.email);
  // A confirmed and complete result is not printed here, because FinishFoundAccount prints it
  // after the creation; otherwise the output would hold two JSON values.
  if (!confirmed || !found.Complete()) PrintJson(*context.out, DiscoveredSettingsJson(found));
  // Without --yes a partial result is no error: it has been printed and the function returns
  // false. With --yes it ends the command, which also guards the pop3 and smtp accesses below.
  if (!found.Found() || (confirmed && !found.Complete())) throw CliError{DiscoveryProblem(found), 1};
  if (!confirmed) return false;
  form.pop3_server = found.pop3->server.host;
  form.pop3_port = std::to_string(found.pop3->server.port);
  // The form writes "no security" as an empty string, where the discovery says "none".
  form.pop3_security = found.pop3->server.security == "none" ? "" : found.pop3->server.security;
  form.smtp_server = found.smtp->server.host;
  form.smtp_port = std::to_string(found.smtp->server.port);
  form.smtp_security = found.smtp->server.security == "none" ? "" : found.smtp->server.security;
  // Sign-in fields the user gave win over found ones, unlike the servers above, which are always
  // replaced.
  if (form.smtp_auth.empty()) form.smtp_auth = "auto";
  if (form.user_id.empty()) form.user_id = found.user_name;
  if (form.smtp_user.empty()) form.smtp_user = found.smtp_user_name;
  return true;
}

void FinishFoundAccount(CliContext& context, const std::string& account_name, const DiscoveredSettings& found) {
  if (found.authentication == "oauth2") {
    // The record is read back so that only the two sign-in fields change and the rest is written
    // as it was created.
    AccountRecord account = ReadAccount(account_name);
    account.Authentication = found.authentication;
    account.OAuthProviderName = found.oauth_provider;
    if (!WriteAccountSignIn(account)) throw CliError{"cannot write the sign-in of account " + account_name, 1};
  }
  nlohmann::json json = DiscoveredSettingsJson(found);
  json["created"] = ToValidUtf8(account_name);
  PrintJson(*context.out, json);
}

}  // namespace tw::cli
