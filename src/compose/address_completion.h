// Completing addresses in the To, CC and BCC fields. A loader builds, on a
// background thread, one list of every contact address of every address book
// (the main contacts file, then each group file, contacts in file order:
// the email, then "name <email>", then the same for the secondary address;
// duplicates stay) and publishes it as an immutable list once complete. The
// completion rule then takes the text after the field's last "," and
// completes it with the first list entry that begins with it. A list that no
// longer matches the address books (a contact added, changed or removed, a
// group created or deleted since) is outdated and is read again.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tw {

using CompletionList = std::vector<std::string>;

// The list from the given contact files, in that order (reads only files).
CompletionList BuildCompletionList(const std::vector<std::string>& contact_files);

// The files of every address book in list order (reads the group list, so
// user-interface thread).
std::vector<std::string> AddressBookFiles();

// Runs BuildCompletionList on its own thread from construction; the list is
// published before Ready() turns true and never changes after. The
// destructor waits for the thread.
class AddressListLoader {
 public:
  explicit AddressListLoader(std::vector<std::string> contact_files);
  ~AddressListLoader();
  AddressListLoader(const AddressListLoader&) = delete;
  AddressListLoader& operator=(const AddressListLoader&) = delete;

  bool Ready() const { return ready_.load(std::memory_order_acquire); }
  // Whether the address books now differ from the files this list was read
  // from (reads the group list, so user-interface thread).
  bool Outdated() const;
  // nullptr until Ready().
  std::shared_ptr<const CompletionList> List() const;
  // Blocks until the list is published (for closing and tests).
  void Wait();

 private:
  std::string files_stamp_;  // taken before the files are read
  std::shared_ptr<const CompletionList> list_;
  std::atomic<bool> ready_{false};
  std::thread thread_;
};

struct Completion {
  std::string text;              // the field's new text
  size_t selection_start = 0;    // the completed part, selected so typing replaces it
  size_t selection_length = 0;
};

// Head: the text up to and including the last "," without trailing blanks;
// fragment: the rest without leading blanks. The first entry whose A to Z
// lowered text begins with the lowered fragment gives head + entry, with the
// part beyond the fragment selected. Nothing for an empty fragment or no match.
std::optional<Completion> CompleteAddress(const std::string& field_text, const CompletionList& list);

}  // namespace tw
