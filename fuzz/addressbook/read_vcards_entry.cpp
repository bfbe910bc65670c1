/*
 * Reads the bytes as vCards, writes the contacts out and reads that text again; the last result is
 * dropped.
 */
#include "read_vcards_entry.h"

#include <string>

#include "addressbook/vcard_reader.h"
#include "addressbook/vcard_writer.h"

namespace tw {

void FuzzReadVCards(const uint8_t* data, size_t size) {
  VCardReadResult result = ReadVCards(std::string(reinterpret_cast<const char*>(data), size));
  ReadVCards(WriteVCards(result.contacts));
}

}  // namespace tw
