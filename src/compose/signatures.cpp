/*
 * Manages signatures as pairs of an index section and a text file, opening the index anew for each
 * operation. A name leads to its file through the index, and the file name found there must be
 * plain before the folder is put in front of it. Adding checks the name, saves and then settles
 * the default; changing renames first and then saves under the new name. The default is kept as a
 * name in the options file, so renaming and deleting have to update it too.
 */
#include "compose/signatures.h"

#include "app/error_report.h"
#include "app/locations.h"
#include "app/options.h"
#include "compose/signature_file_name.h"
#include "mime/text_helpers.h"
#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace tw {
namespace {

constexpr const char* kFileNameKey = "FileName";
constexpr const char* kWrittenFileNameKey = "Filename";
constexpr const char* kDefaultSection = "Signatures";
constexpr const char* kDefaultKey = "DefaultSig";

IniFile IndexFile() { return IniFile(AppLocations().signatures_file); }

// The trailing slash lets callers append a file name directly.
std::string SignaturesFolder() { return WithTrailingSlash(AppLocations().signatures_folder); }

// The signature's file with its folder, or "" when its section names none
// (or names something that is not a plain file name).
std::string SignaturePath(const std::string& name) {
  std::string file_name = SignatureFileName(name);
  return IsPlainSignatureFileName(file_name) ? SignaturesFolder() + file_name : "";
}

// Renames the section in the index file; what went wrong, or "".
std::string RenameIndexSection(const std::string& old_name, const std::string& new_name) {
  switch (IndexFile().RenameSection(old_name, new_name)) {
    case IniFile::RenameOutcome::kRenamed: return "";
    case IniFile::RenameOutcome::kNoSuchSection: return "No such signature";
    case IniFile::RenameOutcome::kWriteFailed: return LastSystemError();
  }
  return "";
}

// Reports and returns false, so a caller can refuse in one statement.
bool Refuse(const std::string& problem) {
  ReportError(problem);
  return false;
}

}  // namespace

std::optional<std::vector<std::string>> LoadSignature(const std::string& name) {
  std::string path = SignaturePath(name);
  if (path.empty() || !FileExists(path)) return std::nullopt;
  std::string text;
  if (!ReadWholeFile(path, text)) {
    ReportError(ErrorWhile(LastSystemError(), "loading the signature '" + name + "'"));
    return std::nullopt;
  }
  return SplitIntoLines(text);
}

bool SaveSignature(const std::string& name, const std::vector<std::string>& lines, const std::string& file_name) {
  std::string folder = SignaturesFolder();
  // A plain name is written to again, which is how an edited signature keeps its file; an empty or
  // unusable one leads to a newly drawn name.
  std::string chosen = IsPlainSignatureFileName(file_name) ? file_name : NewSignatureFileName(folder);
  if (chosen.empty()) {
    ReportError(ErrorWhile("No free signature file name", "saving a signature to " + folder));
    return false;
  }
  // The text is written before the index entry, so a new section is not recorded for a file that
  // could not be written. If the index write fails instead, a new file is left behind without a
  // section.
  if (!WriteFileAtomically(folder + chosen, JoinLinesWithCrLf(lines))) {
    ReportError(ErrorWhile(LastSystemError(), "saving a signature to " + folder + chosen));
    return false;
  }
  IniFile index = IndexFile();
  if (!index.WriteString(name, kWrittenFileNameKey, chosen)) {
    ReportError(ErrorWhile(LastSystemError(), "saving a signature to " + index.Path()));
    return false;
  }
  return true;
}

std::string GetDefaultSignature() { return OptionsFile().ReadString(kDefaultSection, kDefaultKey, ""); }

void SetDefaultSignature(const std::string& name) { OptionsFile().WriteString(kDefaultSection, kDefaultKey, name); }

std::vector<std::string> SignatureNames() { return IndexFile().ReadSections(); }

std::string SignatureFileName(const std::string& name) { return IndexFile().ReadString(name, kFileNameKey, ""); }

std::string SignatureNameProblem(const std::string& typed_name, const std::string& own_name) {
  std::string name = Trim(typed_name);
  if (name.empty()) return "A signature needs a name.";
  // The index file ends a section's name at the first ']' and a line at a
  // line break: such a name would be read back as another one.
  if (name.find_first_of("]\r\n") != std::string::npos) return "A signature name cannot contain \"]\".";
  // A signature may keep its name or change just the letter case, as from "Work" to "work",
  // although a section of that name exists.
  bool renaming_itself = !own_name.empty() && IniFile::NamesEqual(name, own_name);
  if (!renaming_itself && IndexFile().SectionExists(name)) return kSignatureExistsText;
  return "";
}

bool AddSignature(const std::string& typed_name, const std::vector<std::string>& lines) {
  std::string name = Trim(typed_name);
  std::string problem = SignatureNameProblem(name);
  if (!problem.empty()) return Refuse(problem);
  // Asked before saving, because the new section would make the list non-empty.
  bool list_was_empty = SignatureNames().empty();
  if (!SaveSignature(name, lines)) return false;
  if (list_was_empty || GetDefaultSignature().empty()) SetDefaultSignature(name);
  return true;
}

bool RenameSignature(const std::string& old_name, const std::string& typed_name) {
  std::string new_name = Trim(typed_name);
  // This comparison is exact, so a change of letter case alone still goes on to the renaming.
  if (new_name == old_name) return true;
  std::string problem = SignatureNameProblem(new_name, old_name);
  if (!problem.empty()) return Refuse(problem);
  std::string failure = RenameIndexSection(old_name, new_name);
  if (!failure.empty()) {
    ReportError(ErrorWhile(failure, "renaming the signature '" + old_name + "'"));
    return false;
  }
  // The options file holds the default by name and would otherwise go on naming the old section.
  if (IniFile::NamesEqual(GetDefaultSignature(), old_name)) SetDefaultSignature(new_name);
  return true;
}

bool ChangeSignature(const std::string& old_name, const std::string& typed_name,
                     const std::vector<std::string>& lines) {
  std::string new_name = Trim(typed_name);
  // The rename must come first: the file name is then looked up under the new name. If the saving
  // fails afterwards, the new name stays.
  if (!RenameSignature(old_name, new_name)) return false;
  return SaveSignature(new_name, lines, SignatureFileName(new_name));
}

bool DeleteSignature(const std::string& name) {
  std::string path = SignaturePath(name);
  // A section without a usable file name, or whose file is already gone, is still erased below. A
  // file that cannot be removed stops the deletion, so the signature stays listed and can be
  // deleted later.
  if (!path.empty() && FileExists(path) && !RemoveFile(path)) {
    ReportError(ErrorWhile(LastSystemError(), "deleting the signature '" + name + "'"));
    return false;
  }
  IniFile index = IndexFile();
  if (!index.EraseSection(name)) {
    ReportError(ErrorWhile(LastSystemError(), "deleting the signature '" + name + "'"));
    return false;
  }
  if (IniFile::NamesEqual(GetDefaultSignature(), name)) SetDefaultSignature("");
  return true;
}

}  // namespace tw
