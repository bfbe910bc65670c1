// The signature store: TW35_Signatures.ini holds one section per signature,
// named by the signature, in creation order, whose "FileName" key names the
// signature's text file in the signatures folder; [Signatures] DefaultSig of
// the options file names the default signature. Names match without regard
// to ASCII letter case, as the settings files match section names. Every call
// reads or writes the files at once (nothing is cached); every file is
// replaced atomically. Failures are reported through ReportError with the
// operation's wording and the call then returns nothing or false.
// User-interface thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tw {

inline constexpr const char* kSignatureExistsText = "A signature with this name already exists!";

// The lines of the signature, or nothing when there is no such signature, its
// file is missing or it cannot be read (the last is reported).
std::optional<std::vector<std::string>> LoadSignature(const std::string& name);

// Writes `lines` to `file_name` (a name inside the signatures folder; empty
// picks a new "Signature<n>.sig") and then records the file under "Filename"
// in the name's section. False when reported.
bool SaveSignature(const std::string& name, const std::vector<std::string>& lines,
                   const std::string& file_name = "");

// [Signatures] DefaultSig: a signature name or "".
std::string GetDefaultSignature();
void SetDefaultSignature(const std::string& name);

// Every signature's name in file order.
std::vector<std::string> SignatureNames();
// The "FileName" value of the signature's section ("" when none).
std::string SignatureFileName(const std::string& name);

// Why `name` cannot be given to a signature ("" when it can): empty, holding
// a character the index file cannot keep, or the name of a signature other
// than `own_name` ("" for a new signature). The index file does not keep
// blanks around a name, so every operation below takes names trimmed.
std::string SignatureNameProblem(const std::string& name, const std::string& own_name = "");

// A new signature in a new file; it becomes the default when none is set or
// it is the first. A refused name is reported; false then.
bool AddSignature(const std::string& name, const std::vector<std::string>& lines);
// Gives the signature a new name in place (its keys and position kept); the
// default follows. A refused name is reported and nothing changes.
bool RenameSignature(const std::string& old_name, const std::string& new_name);
// The editor's OK on an existing signature: renames it when the name changed,
// then writes the lines back to its own file.
bool ChangeSignature(const std::string& old_name, const std::string& new_name,
                     const std::vector<std::string>& lines);
// Removes the signature's file and section; clears the default when it was it.
bool DeleteSignature(const std::string& name);

}  // namespace tw
