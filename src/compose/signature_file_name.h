// Choosing the file for a new signature: "Signature" + a random number from
// 0 to 9999 + ".sig", drawn until no file of that name exists in the folder.
// The name never comes from anything the user typed, so a signature's name
// cannot steer where its text is written.
#pragma once

#include <functional>
#include <string>

namespace tw {

// A free file name (without folder) in `folder` (with a trailing '/'), or ""
// when every one of the 10000 names is taken. `draw` gives numbers 0..9999;
// after many taken draws the numbers are tried in order, so a nearly full
// folder still ends.
std::string NewSignatureFileName(const std::string& folder, const std::function<int()>& draw);
// The same with a random generator.
std::string NewSignatureFileName(const std::string& folder);

// True for a plain file name: not empty, no '/', not "." or "..". A
// "FileName" value that is not one is treated as naming no file, so that an
// edited index file cannot make the program read, write or delete a file
// outside the signatures folder.
bool IsPlainSignatureFileName(const std::string& file_name);

}  // namespace tw
