/*
 * Finds the content type for a file name from its extension. The system's own tables are read from
 * disk on the first lookup and searched first; a small built-in table fills the gaps, and a name
 * that neither knows, or one without an extension, is reported as plain binary data. Both file
 * readers store extensions in lower case without the dot, the same form in which lookups ask for
 * them.
 */
#include "mime/content_types.h"

#include <fstream>
#include <map>
#include <sstream>

#include "mime/text_helpers.h"

namespace tw {
namespace {

// Keys must be lower case and without a dot, or the lookup will not find them.
const ContentTypeTable& CommonTypes() {
  static const ContentTypeTable table = {
      {"txt", "text/plain"},          {"htm", "text/html"},         {"html", "text/html"},
      {"css", "text/css"},            {"csv", "text/csv"},          {"xml", "text/xml"},
      {"rtf", "application/rtf"},     {"pdf", "application/pdf"},   {"zip", "application/zip"},
      {"gz", "application/gzip"},     {"doc", "application/msword"}, {"xls", "application/vnd.ms-excel"},
      {"ppt", "application/vnd.ms-powerpoint"},
      {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
      {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
      {"odt", "application/vnd.oasis.opendocument.text"},
      {"jpg", "image/jpeg"},          {"jpeg", "image/jpeg"},       {"gif", "image/gif"},
      {"png", "image/png"},           {"bmp", "image/bmp"},         {"tif", "image/tiff"},
      {"tiff", "image/tiff"},         {"svg", "image/svg+xml"},     {"wav", "audio/x-wav"},
      {"mp3", "audio/mpeg"},          {"mid", "audio/midi"},        {"avi", "video/x-msvideo"},
      {"mpg", "video/mpeg"},          {"mpeg", "video/mpeg"},       {"mp4", "video/mp4"},
      {"eml", "message/rfc822"},      {"ics", "text/calendar"},     {"vcf", "text/x-vcard"},
  };
  return table;
}

// The globs2 files are only tried while the table is still empty, so sources are never mixed. A
// file that cannot be opened simply gives an empty table.
ContentTypeTable LoadSystemTypes() {
  ContentTypeTable table = ReadMimeTypesFile("/etc/mime.types");
  for (const char* path : {"/usr/share/mime/globs2", "/usr/local/share/mime/globs2"})
    if (table.empty()) table = ReadGlobs2File(path);
  return table;
}

// A dot counts only in the last path component: "a.tar.GZ" gives "gz", while "docs.v1/readme"
// gives nothing because its last dot lies before the name.
std::string ExtensionOf(const std::string& file_name) {
  size_t name_start = file_name.find_last_of("/\\:");
  name_start = name_start == std::string::npos ? 0 : name_start + 1;
  size_t dot = file_name.rfind('.');
  if (dot == std::string::npos || dot < name_start) return std::string();
  return LowerCase(file_name.substr(dot + 1));
}

}  // namespace

std::string ContentTypeForFile(const std::string& file_name) {
  // Loaded once and kept until the program ends, so later changes to the system files have no
  // effect on a running program.
  static const ContentTypeTable system_types = LoadSystemTypes();
  std::string extension = ExtensionOf(file_name);
  if (extension.empty()) return "application/octet-stream";
  for (const ContentTypeTable* table : {&system_types, &CommonTypes()}) {
    auto found = table->find(extension);
    if (found != table->end()) return found->second;
  }
  return "application/octet-stream";
}

ContentTypeTable ReadMimeTypesFile(const std::string& path) {
  ContentTypeTable table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string type, extension;
    // A type listed without extensions adds nothing, and an extension listed twice keeps its first
    // type.
    if (!(words >> type)) continue;
    while (words >> extension) table.emplace(LowerCase(extension), type);
  }
  return table;
}

ContentTypeTable ReadGlobs2File(const std::string& path) {
  ContentTypeTable table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Fields are weight, type and pattern: in "50:image/png:*.png" the colons at 2 and 12 enclose
    // the type.
    size_t first = line.find(':');
    size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    std::string type = line.substr(first + 1, second - first - 1);
    std::string pattern = line.substr(second + 1);
    pattern = pattern.substr(0, pattern.find(':'));  // flags may follow
    if (pattern.size() < 3 || pattern.compare(0, 2, "*.") != 0) continue;
    std::string extension = pattern.substr(2);
    // What follows "*." must be literal text, since the lookup compares whole extensions and does
    // no pattern matching.
    if (extension.find_first_of("*?[") != std::string::npos) continue;
    table.emplace(LowerCase(extension), type);  // the first, weightiest entry wins
  }
  return table;
}

}  // namespace tw
