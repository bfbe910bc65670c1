// ROT13 of the body text: A to Z and a to z rotated by 13, every other byte
// (UTF-8 sequences included) unchanged, so applying it twice gives the text back.
#pragma once

#include <string>
#include <string_view>

namespace tw {

std::string Rot13(std::string_view text);

}  // namespace tw
