// A generated corpus for the reader's benchmarks: plain text messages in
// Latin-1, KOI8-R and Shift_JIS, multipart/alternative messages with a
// quoted-printable HTML part, and messages with base64 attachments, all with
// encoded words in their headers, in a fixed mix and with fixed seeds so
// every run reads the same bytes. Also hostile messages of a given size.
#pragma once

#include <string>
#include <vector>

namespace tw::bench {

// `count` raw messages, CR LF line ends, about 22 KB each on average.
std::vector<std::string> MakeMessageCorpus(int count);

// Hostile messages of about `size` bytes each.
std::string HugeHeaderMessage(size_t size);        // one header of encoded words, commas and comments
std::string HugeBodyLineMessage(size_t size);      // one body line
std::string DeepNestingMessage(size_t size);       // multiparts nested as deep as the size allows
std::string ManyPartsMessage(size_t size);         // a multipart with tiny named parts
std::string ManyUuencodeBlocksMessage(size_t size);

}  // namespace tw::bench
