// tidewing-cli accounts, accounts add and pop3-probe: the accounts of a home
// folder, creating one for scripted set-ups (the password read from standard
// input and stored protected), and a POP3 check of one account that prints
// STAT and the UIDL list, secured as the account asks. No password is ever
// printed; a certificate that does not verify is refused unless its
// fingerprint was given with --trust-fingerprint. With --find the servers
// come from the account discovery (found_account_settings.h).
#include <istream>
#include <ostream>

#include "app/locations.h"
#include "cli/account_sign_in.h"
#include "cli/cli_command.h"
#include "cli/init_hint.h"
#include "cli/found_account_settings.h"
#include "cli/home_lock_check.h"
#include "platform/file_system.h"
#include "transport/account_clients.h"
#include "transport/account_store.h"
#include "transport/pim_pop.h"

namespace tw::cli {
namespace {

void UseHome(const CliContext& context) { SetAppLocations(LocationsForHome(context.home)); }

// Whether the account is the default comes in from the caller, which compares names with
// GetDefaultAccount. The password and the refresh token must stay out of this object: has_password
// tells only whether a password is stored. An empty security or authentication setting is shown as
// "none", so readers of the JSON get a word in either case.
nlohmann::json AccountJson(const AccountRecord& account, bool is_default) {
  return {{"name", ToValidUtf8(account.AccountName)},
          {"email", ToValidUtf8(account.ListedAddress())},
          {"pop3_server", ToValidUtf8(account.POP3Server)},
          {"pop3_port", account.Pop3PortNumber()},
          {"smtp_server", ToValidUtf8(account.SMTPServer)},
          {"smtp_port", account.SmtpPortNumber()},
          {"user", ToValidUtf8(account.UserID)},
          {"has_password", !account.Password.empty()},
          {"authentication", account.UsesOAuth() ? "oauth2" : "password"},
          {"oauth_provider", ToValidUtf8(account.OAuthProviderName)},
          {"leave_mail_on_server", account.LeaveMailOnServer},
          {"pop3_security", ToValidUtf8(account.POP3Security.empty() ? "none" : account.POP3Security)},
          {"smtp_security", ToValidUtf8(account.SMTPSecurity.empty() ? "none" : account.SMTPSecurity)},
          {"smtp_auth", ToValidUtf8(account.SMTPAuth.empty() ? "none" : account.SMTPAuth)},
          {"smtp_user", ToValidUtf8(account.SmtpUserName())},
          {"check_mail", !account.DoNotCheckMail},
          {"default", is_default}};
}

int ListAccountsCommand(CliContext& context) {
  // Read once before the loop; each listed name is then compared with it to set the default mark.
  std::string default_account = GetDefaultAccount();
  nlohmann::json list = nlohmann::json::array();
  for (const std::string& name : ListAccounts()) {
    AccountRecord account = ReadAccount(name);
    bool is_default = name == default_account;
    if (context.json) {
      list.push_back(AccountJson(account, is_default));
    } else {
      *context.out << name << (is_default ? " (default)" : "") << "\t" << account.ListedAddress() << "\t"
                   << account.POP3Server << ":" << account.Pop3PortNumber() << "\t" << account.SMTPServer << ":"
                   << account.SmtpPortNumber() << "\n";
    }
  }
  // The accounts are printed as a bare array, [] when there are none, unlike pop3-probe, which
  // prints an object.
  if (context.json) PrintJson(*context.out, list);
  return 0;
}

// "host" or "host:port"; the port text stays as typed for the file.
void SplitServer(const std::string& text, std::string& host, std::string& port, const std::string& default_port) {
  // The last colon counts, and it starts a port only when at least one character follows and all
  // that follow are digits. So "mail:995" gives host "mail" and port "995", while plain "mail"
  // stays whole and takes default_port.
  size_t colon = text.rfind(':');
  bool has_port = colon != std::string::npos && colon + 1 < text.size() &&
                  text.find_first_not_of("0123456789", colon + 1) == std::string::npos;
  host = has_port ? text.substr(0, colon) : text;
  port = has_port ? text.substr(colon + 1) : default_port;
  // Reached for empty text and for a port alone: ":995" splits into an empty host and "995".
  if (host.empty()) throw CliError{"a server name is missing in '" + text + "'", 2};
}

// Takes only the first line of the input. getline drops the line feed, but input with CRLF line
// ends leaves a carriage return, which would otherwise become part of the password. Spaces are
// kept, and empty input gives an empty password.
std::string ReadPasswordLine(std::istream& in) {
  std::string password;
  std::getline(in, password);
  while (!password.empty() && (password.back() == '\r' || password.back() == '\n')) password.pop_back();
  return password;
}

// The value of a security option, checked against its names; "" when absent.
std::string TakeSecurityOption(std::vector<std::string>& args, const std::string& option, ConnectionSecurity& security) {
  // When the option is absent, security keeps the caller's value and "" is returned;
  // SecureForOAuth relies on that "" to tell "not given" from an explicit "none". When it is
  // present, the returned text is the name from SecurityName and not the typed text, so the form
  // holds one spelling.
  std::string text;
  if (!TakeOption(args, option, text)) return "";
  if (!ParseSecurity(text, security)) throw CliError{option + " must be none, starttls or tls, not '" + text + "'", 2};
  return SecurityName(security);
}

// Under --oauth a connection is secured as the provider's servers are,
// unless told otherwise; a token never goes over clear text.
void SecureForOAuth(std::string& chosen, ConnectionSecurity& security, const std::string& provider_security,
                    const std::string& option) {
  // The provider's setting is used only when the user chose nothing, and TLS steps in when that
  // setting cannot be parsed. The kNone test comes after this, so it stops both an explicit "none"
  // and a provider setting of "none". Last, chosen is rewritten from security, so that the text
  // stored in the form and the mode used for the default port agree.
  if (chosen.empty() && !ParseSecurity(provider_security, security)) security = ConnectionSecurity::kTls;
  if (security == ConnectionSecurity::kNone) throw CliError{"--oauth needs " + option + " tls or starttls", 2};
  chosen = SecurityName(security);
}

// Reads the stored record again and changes just the three sign-in fields, so the other settings
// are written back as they were read. Both callers hold the home lock and have made sure that the
// account exists.
void StoreSignIn(const std::string& account_name, const std::string& provider, const std::string& refresh_token) {
  AccountRecord account = ReadAccount(account_name);
  account.Authentication = "oauth2";
  account.OAuthProviderName = provider;
  account.OAuthRefreshToken = refresh_token;
  if (!WriteAccountSignIn(account)) throw CliError{"cannot write " + AppLocations().accounts_file, 1};
}

// Each Take call removes what it finds from args, so that in the end only the account name should
// be left. The work runs in stages: parse the options, read the password, lock the home folder,
// check the name, sign in, create the account, store the token, report. Steps that can fail
// without touching the accounts come before those that write.
int AddAccountCommand(CliContext& context) {
  std::vector<std::string>& args = context.args;
  NewAccountForm form;
  // kNone stands until an option or the OAuth provider changes it, and it also decides the default
  // ports further down.
  ConnectionSecurity pop3_security = ConnectionSecurity::kNone, smtp_security = ConnectionSecurity::kNone;
  form.pop3_security = TakeSecurityOption(args, "--pop3-security", pop3_security);
  form.smtp_security = TakeSecurityOption(args, "--smtp-security", smtp_security);
  std::string oauth_name;
  std::optional<OAuthProvider> oauth;
  if (TakeOption(args, "--oauth", oauth_name)) {
    // Usage errors come first: they hold whatever the provider's set-up.
    oauth = KnownOAuthProvider(oauth_name);
    // Must run before the servers are split: it can change pop3_security and smtp_security, from
    // which UsualPop3Port and UsualSmtpPort pick the port when none was typed.
    SecureForOAuth(form.pop3_security, pop3_security, oauth->pop3.security, "--pop3-security");
    SecureForOAuth(form.smtp_security, smtp_security, oauth->smtp.security, "--smtp-security");
    RequireClientId(*oauth);
  }
  bool open_browser = !TakeFlag(args, "--no-browser");
  std::string auth_text;
  if (TakeOption(args, "--smtp-auth", auth_text)) {
    AuthSetting auth = AuthSetting::kNone;
    if (!ParseAuthSetting(auth_text, auth))
      throw CliError{"--smtp-auth must be none, auto, plain, login, cram-md5 or scram-sha-256, not '" + auth_text + "'",
                     2};
    // The name of the parsed setting is stored, not the text as typed.
    form.smtp_auth = AuthSettingName(auth);
  }
  TakeOption(args, "--smtp-user", form.smtp_user);
  form.email = TakeRequiredOption(args, "--email", "accounts add");
  DiscoveredSettings found;
  if (TakeFlag(args, "--find")) {
    TakeOption(args, "--user", form.user_id);
    // A false result ends the command with success before the password is read and before the home
    // folder is made or locked. As the command's help text says, --find without --yes only prints
    // the servers found.
    if (!TakeFoundSettings(context, args, form, found)) return 0;
    // With --find a missing --user is no usage error; under OAuth an empty user name is filled
    // with the address, as in the other branch.
    if (oauth && form.user_id.empty()) form.user_id = form.email;
  } else {
    if (!TakeOption(args, "--user", form.user_id)) {
      if (!oauth) throw CliError{"accounts add needs --user", 2};
      form.user_id = form.email;  // what the big providers take as the user name
    }
    // The default port follows the security mode settled above, so --pop3-security has to be taken
    // before this line.
    SplitServer(TakeRequiredOption(args, "--pop3", "accounts add"), form.pop3_server, form.pop3_port,
                std::to_string(UsualPop3Port(pop3_security)));
    SplitServer(TakeRequiredOption(args, "--smtp", "accounts add"), form.smtp_server, form.smtp_port,
                std::to_string(UsualSmtpPort(smtp_security)));
  }
  TakeOption(args, "--name", form.your_name);
  form.leave_mail_on_server = TakeFlag(args, "--leave-on-server");
  bool read_password = TakeFlag(args, "--password-stdin");
  bool make_default = TakeFlag(args, "--default");
  // All known options are gone from args by now. A mistyped option next to the name leaves two
  // entries and ends here, before anything is read or written.
  if (args.size() != 1) throw CliError{"usage: accounts add NAME --email ADDR --pop3 HOST[:PORT] --user USER --smtp HOST[:PORT]", 2};
  form.account_name = args[0];
  // Standard input is read only after the arguments have passed, so a usage error does not wait
  // for a password.
  if (read_password) form.password = ReadPasswordLine(*context.in);
  // When no default account is set yet, the new one becomes the default even without --default.
  form.make_default = make_default || GetDefaultAccount().empty();
  // A scripted set-up may start from nothing: the home folder is made here.
  CreateDirectories(context.home);
  // home_lock stays in scope until the function returns, so the name check, the browser sign-in
  // and the writes below all happen while it is held.
  HomeLock home_lock = LockHomeForWriting(context);
  // Checked before the sign-in, so that nobody signs in for nothing.
  if (AccountExists(form.account_name)) throw CliError{kDuplicateAccountText, 1};
  // Signing in comes before the account is created: if it throws, no account is left behind.
  // Without --oauth the token is empty and is not used.
  std::string refresh_token = oauth ? SignInFromCli(context, *oauth, form.email, open_browser) : "";
  // Each outcome other than kCreated throws, so the code after the switch can count on the account
  // being there. An unusable name carries code 2 like the usage errors; a duplicate or a failed
  // write carries 1.
  switch (CreateAccountFromForm(form)) {
    case CreateAccountOutcome::kCreated:
      break;
    case CreateAccountOutcome::kDuplicateName:
      throw CliError{kDuplicateAccountText, 1};
    case CreateAccountOutcome::kUnusableName:
      throw CliError{kUnusableAccountNameText, 2};
    case CreateAccountOutcome::kWriteFailed:
      throw CliError{"cannot write " + AppLocations().accounts_file, 1};
  }
  // Has to follow the creation, because StoreSignIn reads the account back by its name.
  if (oauth) StoreSignIn(form.account_name, oauth->name, refresh_token);
  // The account is kept either way; the hint goes to standard error so that
  // the JSON on standard output stays whole.
  if (AppLocations().mail_folder.empty()) *context.err << "tidewing-cli: " << InitHint(context) << "\n";
  // Settings that came from --find are reported by FinishFoundAccount, whatever the output mode;
  // the two branches below serve servers given by hand.
  if (found.Found()) {
    FinishFoundAccount(context, form.account_name, found);
  } else if (context.json) {
    // The account is read back from the store, so the JSON shows what was saved, sign-in included,
    // and not what was typed.
    PrintJson(*context.out, AccountJson(ReadAccount(form.account_name), form.make_default));
  } else {
    *context.out << "created account " << form.account_name << (form.make_default ? " (default)" : "") << "\n";
  }
  return 0;
}

// Signs an existing account in again (its provider, or the one --oauth
// names), for when its sign-in was refused or it moves from a password.
int SignInAccountCommand(CliContext& context) {
  // All checks on the arguments, the account and its security modes come before the lock and the
  // sign-in, so a refused request neither opens a browser nor writes.
  std::vector<std::string>& args = context.args;
  std::string provider_name;
  bool provider_given = TakeOption(args, "--oauth", provider_name);
  bool open_browser = !TakeFlag(args, "--no-browser");
  if (args.size() != 1) throw CliError{"usage: accounts sign-in NAME [--oauth PROVIDER] [--no-browser]", 2};
  if (!AccountExists(args[0])) throw CliError{"no account named '" + args[0] + "'", 1};
  AccountRecord account = ReadAccount(args[0]);
  // Without --oauth the provider recorded in the account is used again. If none is recorded there,
  // the test below asks for the option.
  if (!provider_given) provider_name = account.OAuthProviderName;
  if (provider_name.empty()) throw CliError{"account '" + args[0] + "' has no OAuth provider: give --oauth", 2};
  ConnectionSecurity pop3 = ConnectionSecurity::kNone, smtp = ConnectionSecurity::kNone;
  // A security setting that cannot be parsed is refused like "none". Both servers are tested,
  // since one of them in clear text is enough to rule out sending a token. Unlike accounts add,
  // this command does not change the security settings; it only demands that they fit.
  if (!account.Pop3SecurityMode(pop3) || !account.SmtpSecurityMode(smtp) || pop3 == ConnectionSecurity::kNone ||
      smtp == ConnectionSecurity::kNone)
    throw CliError{"account '" + args[0] + "' must use tls or starttls for both servers to sign in with OAuth 2.0", 1};
  OAuthProvider provider = ProviderForSignIn(provider_name);
  HomeLock home_lock = LockHomeForWriting(context);
  // SignInFromCli is an argument of the call, so it finishes before StoreSignIn starts: if it
  // throws, the stored record stays as it was. StoreSignIn then reads the record again instead of
  // using the copy made before the sign-in.
  StoreSignIn(account.AccountName, provider.name, SignInFromCli(context, provider, account.Email, open_browser));
  if (context.json) {
    PrintJson(*context.out, AccountJson(ReadAccount(account.AccountName), account.AccountName == GetDefaultAccount()));
  } else {
    *context.out << "signed in account " << account.AccountName << " with " << provider.name << "\n";
  }
  return 0;
}

// Sets the home locations first, since every branch reads the account store. The subcommand word
// is erased before the handler runs, because the handlers expect args to hold only their own
// arguments and check that exactly one, the name, remains.
int AccountsCommand(CliContext& context) {
  UseHome(context);
  if (context.args.empty()) return ListAccountsCommand(context);
  if (context.args[0] == "add") {
    context.args.erase(context.args.begin());
    return AddAccountCommand(context);
  }
  if (context.args[0] == "sign-in") {
    context.args.erase(context.args.begin());
    return SignInAccountCommand(context);
  }
  throw CliError{"unknown accounts command '" + context.args[0] + "'", 2};
}

// Follows the order of a POP3 session: connect, log in, STAT, UIDL, QUIT. After each step up to
// UIDL the client's state is tested, and a failure is thrown with the name of that step.
int Pop3ProbeCommand(CliContext& context) {
  UseHome(context);
  if (context.args.size() != 1) throw CliError{"usage: pop3-probe ACCOUNT", 2};
  const std::string& name = context.args[0];
  if (!AccountExists(name)) throw CliError{"no account named '" + name + "'", 1};
  AccountRecord account = ReadAccount(name);
  if (account.POP3Server.empty() || account.UserID.empty())
    throw CliError{"account '" + name + "' has no POP3 server or user", 1};

  TPimPOP pop;
  std::string error;
  if (!ConfigurePop3Client(account, pop, error)) throw CliError{error, 1};
  // Only the first reported error is kept, as later ones are often just its consequences. It lands
  // in the same string that fail puts into its message.
  pop.OnError = [&](TPimPOP&, int code, const std::string& text) {
    if (error.empty()) error = "error " + std::to_string(code) + ": " + text;
  };
  // Builds the exception but leaves throwing to the caller. It captures by reference, so the
  // message holds the error text and port as they are at the time of the call.
  auto fail = [&](const std::string& what) {
    return CliError{what + " " + account.POP3Server + ":" + pop.Port + " failed: " + error, 1};
  };
  try {
    pop.Connect();
    if (!pop.Connected()) throw fail("connecting to");
    if (!pop.Login()) throw fail("logging in to");
    pop.GetMessageCount();
    // The count itself is not tested: an empty mailbox is a valid answer, so only Failed() tells
    // an error from zero messages.
    if (pop.Failed()) throw fail("STAT on");
    nlohmann::json uidls = nlohmann::json::array();
    // In text mode this line is out before UIDL is asked for, so the count is seen even if the
    // list then fails. JSON is held back until after QUIT, so a failed probe leaves no partial
    // document.
    if (!context.json) *context.out << "STAT: " << pop.MessageCount() << " messages\n";
    // One UIDL command for the whole list: a mailbox of tens of thousands
    // of messages must not cost a round trip each.
    std::vector<Pop3Uidl> list = pop.GetUIDLList();
    // Tests the connection and not Failed(), so only a lost connection ends the probe here.
    // Entries without an identifier are still listed, as "(no UIDL)" in text and as an empty
    // string in JSON.
    if (!pop.Connected()) throw fail("UIDL on");
    for (const Pop3Uidl& entry : list) {
      if (context.json) {
        uidls.push_back({{"number", entry.number}, {"uidl", ToValidUtf8(entry.uidl)}});
      } else {
        *context.out << entry.number << " " << (entry.uidl.empty() ? "(no UIDL)" : entry.uidl) << "\n";
      }
    }
    pop.Quit();
    if (context.json) {
      PrintJson(*context.out, {{"account", ToValidUtf8(name)},
                               {"server", ToValidUtf8(account.POP3Server)},
                               {"port", account.Pop3PortNumber()},
                               {"count", pop.MessageCount()},
                               {"uidls", uidls}});
    }
  } catch (const TcpSocketError&) {
    // Turns a socket exception from any step above into the same kind of message. The CliErrors
    // thrown by fail inside the block are not caught here and go straight to the caller.
    throw fail("talking to");
  }
  return 0;
}

// A namespace-scope object, constructed at program start; it carries AccountsCommand to the
// command table, and nothing else here refers to that function. The usage text is kept by hand, so
// a new option has to be added both to its handler and here.
CliCommandRegistration accounts_registration(
    "accounts", "accounts [add NAME --email ADDR (--pop3 HOST[:PORT] --user USER --smtp HOST[:PORT] | --find [--yes]) "
                "[--name NAME] [--leave-on-server] [--password-stdin] [--default] "
                "[--pop3-security none|starttls|tls] [--smtp-security none|starttls|tls] "
                "[--smtp-auth none|auto|plain|login|cram-md5|scram-sha-256] [--smtp-user USER] "
                "[--oauth PROVIDER [--no-browser]] | sign-in NAME [--oauth PROVIDER] [--no-browser]]",
    "list the mail accounts, create one (its password read from standard input, or signed in with OAuth 2.0 "
    "in the browser), or sign one in again; --find prints the servers found for the address as JSON, "
    "--find --yes creates the account with them",
    AccountsCommand);

CliCommandRegistration pop3_probe_registration("pop3-probe", "pop3-probe ACCOUNT",
                                               "log in to an account's POP3 server, print STAT and the UIDL list",
                                               Pop3ProbeCommand);

}  // namespace
}  // namespace tw::cli
