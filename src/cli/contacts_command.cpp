// tidewing-cli contacts: list the contacts of a group, and move an address
// book in and out as vCard files (the way users bring their contacts from
// other clients). Importing writes a group file, so it holds the home lock;
// it creates the group when there is none of that name, as importing mail
// creates its mailbox. Listing and exporting only read.
#include <ostream>

#include "addressbook/contact.h"
#include "addressbook/contact_groups.h"
#include "addressbook/contact_names.h"
#include "addressbook/contact_store.h"
#include "addressbook/vcard_transfer.h"
#include "app/locations.h"
#include "cli/cli_command.h"
#include "cli/collecting_error_sink.h"
#include "cli/home_lock_check.h"

namespace tw::cli {
namespace {

// The message of the usage error, exit code 2, in each of the three forms when the argument count
// does not fit.
constexpr const char* kUsage =
    "usage: contacts [GROUP] | contacts import FILE.vcf [--group GROUP] | contacts export GROUP FILE.vcf";

// The locations are set before the load, so that the groups are looked up for the home given in
// the context rather than for whatever was set before.
void LoadGroups(const CliContext& context) {
  SetAppLocations(LocationsForHome(context.home));
  LoadContactGroups();
}

// For listing and exporting, which need an existing group; importing creates a missing one
// instead. Call it after LoadGroups.
void RequireGroup(const std::string& group) {
  if (!IsGroup(group)) throw CliError{"no contact group named " + group, 1};
}

// A name that GroupNameProblem objects to is bad input and ends with exit code 2. A creation that
// fails for another reason ends with 1, carrying the first reported error, or a general message
// when nothing was reported.
void CreateGroupOrThrow(const std::string& group) {
  std::string problem = GroupNameProblem(group);
  if (!problem.empty()) throw CliError{"cannot create the contact group '" + group + "': " + problem, 2};
  // Must exist before CreateGroup runs, since only an installed sink collects its reports; its
  // destructor uninstalls it on return and on throw alike.
  CollectingErrorSink errors;
  if (CreateGroup(group)) return;
  errors.ThrowIfAny();
  throw CliError{"cannot create the contact group " + group, 1};
}

// Stored text goes through ToValidUtf8 field by field because the JSON library refuses to print
// invalid UTF-8. The assignments after the loop must stay after it: they replace any value that
// the loop stored under the same key.
nlohmann::json ContactJson(const cContact& contact) {
  nlohmann::json json = {{"FullName", ToValidUtf8(contact.FullName)}};
  std::vector<IniValue> values = ContactValues(contact);
  for (IniValue& value : values) json[value.key] = ToValidUtf8(value.value);
  // Typed and readable, not the stored forms.
  json["ShowOnContactPane"] = contact.ShowOnContactPane;
  json["Gender"] = contact.Gender;
  json["Notes"] = ToValidUtf8(contact.Notes);
  return json;
}

// Text lines carry the stored bytes as they are, while JSON carries them converted to UTF-8.
// Without an argument the main group is listed.
int ListContacts(CliContext& context) {
  if (context.args.size() > 1) throw CliError{kUsage, 2};
  LoadGroups(context);
  std::string group = context.args.empty() ? kMainGroupName : context.args.front();
  RequireGroup(group);
  // Made an array from the start, so that a group without contacts prints as [] and not as null.
  nlohmann::json contacts = nlohmann::json::array();
  for (const std::string& name : ContactNames(group)) {
    cContact contact = ReadGroupContact(name, group);
    if (context.json)
      contacts.push_back(ContactJson(contact));
    else
      *context.out << contact.FullName << (contact.Email.empty() ? "" : " <" + contact.Email + ">") << "\n";
  }
  if (context.json) PrintJson(*context.out, {{"group", ToValidUtf8(group)}, {"contacts", contacts}});
  return 0;
}

// Expects "import" as the first argument, which ContactsCommand has checked; without it, begin() +
// 1 would run past the end.
int ImportContacts(CliContext& context) {
  std::vector<std::string> args(context.args.begin() + 1, context.args.end());
  std::string group = kMainGroupName;
  TakeOption(args, "--group", group);
  if (args.size() != 1) throw CliError{kUsage, 2};
  // Taken after the usage check, so a mistyped command never touches the home, and before the
  // groups are loaded, so no other writer that honours the lock changes them in between. It is
  // held until the function returns.
  HomeLock home_lock = LockHomeForWriting(context);
  LoadGroups(context);
  // Noted before the creation, as IsGroup could not tell a new group from an old one afterwards.
  // It decides whether a failed import deletes the group, so that one the user already had is
  // never removed.
  const bool create_group = !IsGroup(group);
  if (create_group) CreateGroupOrThrow(group);
  VCardImportResult result = ImportVCardFile(args.front(), group);
  if (!result.ok) {
    // A failed import leaves nothing behind, not even its new group.
    if (create_group) DeleteGroup(group);
    throw CliError{result.error, 1};
  }
  // JSON names each imported contact with both its names and gives the skipped count even when it
  // is 0; the text form lists only renamed contacts and mentions skipped cards only when there are
  // some.
  if (context.json) {
    nlohmann::json imported = nlohmann::json::array();
    for (const ImportedContact& contact : result.contacts)
      imported.push_back({{"name", ToValidUtf8(contact.name)}, {"stored_as", ToValidUtf8(contact.stored_as)}});
    PrintJson(*context.out, {{"group", ToValidUtf8(group)},
                             {"created_group", create_group},
                             {"imported", imported},
                             {"skipped_cards", result.skipped_cards}});
    return 0;
  }
  if (create_group) *context.out << "created the contact group " << group << "\n";
  for (const ImportedContact& contact : result.contacts)
    if (contact.Renamed())
      *context.out << contact.name << ": the name is taken in " << group << ", stored as " << contact.stored_as
                   << "\n";
  *context.out << "imported " << result.contacts.size() << " contacts into " << group << "\n";
  if (result.skipped_cards > 0)
    *context.out << "skipped " << result.skipped_cards << " cards without a name or an address\n";
  return 0;
}

// The three arguments are the word "export", the group and the file, so the group has no default
// here.
int ExportContacts(CliContext& context) {
  if (context.args.size() != 3) throw CliError{kUsage, 2};
  LoadGroups(context);
  const std::string& group = context.args[1];
  RequireGroup(group);
  VCardExportResult result = ExportVCardFile(group, context.args[2]);
  if (!result.ok) throw CliError{result.error, 1};
  if (context.json)
    PrintJson(*context.out, {{"group", ToValidUtf8(group)},
                             {"file", ToValidUtf8(context.args[2])},
                             {"exported", result.count}});
  else
    *context.out << "exported " << result.count << " contacts of " << group << " to " << context.args[2] << "\n";
  return 0;
}

// The first word alone picks the form, so "import" and "export" are read as subcommands and any
// other word as a group name.
int ContactsCommand(CliContext& context) {
  if (!context.args.empty() && context.args.front() == "import") return ImportContacts(context);
  if (!context.args.empty() && context.args.front() == "export") return ExportContacts(context);
  return ListContacts(context);
}

const CliCommandRegistration kContacts(
    "contacts", "contacts [GROUP] | contacts import FILE.vcf [--group GROUP] | contacts export GROUP FILE.vcf",
    "list a contact group (default Contacts); import a vCard 2.1/3.0/4.0 file into a group (made when "
    "missing; a name already there gets \" (2)\"), or export a group as vCard 3.0",
    ContactsCommand);

}  // namespace
}  // namespace tw::cli
