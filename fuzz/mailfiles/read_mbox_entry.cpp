/*
 * Puts the input bytes behind a /proc path so that MboxReader can open them by name, then drains
 * the reader and passes each message through the parse and conversion steps of an import. The
 * converted messages are thrown away, so a fault shows only as a crash or as an exception that
 * leaves FuzzReadMbox.
 */
#include "read_mbox_entry.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "mailfiles/mbox_reader.h"
#include "mime/mime_error.h"
#include "mime/pim_msg.h"
#include "rules/received_message_conversion.h"

namespace tw {
namespace {

// A file that lives in memory only: a disk file per input would make the
// fuzzer a benchmark of the file system.
class MemoryFile {
 public:
  MemoryFile(const uint8_t* data, size_t size) : fd_(memfd_create("mbox", 0)) {
    if (fd_ < 0) throw std::runtime_error("memfd_create failed");
    // write may take fewer bytes than asked for, so each round goes on from what is already
    // written. An empty input skips the loop and leaves an empty file.
    for (size_t written = 0; written < size;) {
      ssize_t count = write(fd_, data + written, size - written);
      if (count <= 0) throw std::runtime_error("writing the memory file failed");
      written += static_cast<size_t>(count);
    }
  }
  ~MemoryFile() { close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  // The path names this process's own descriptor, so it is good only while this object lives.
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

void ImportAsTheImporterDoes(SourceMessage& message) {
  if (!message.problem.empty() || !StartsWithHeader(message.lines)) return;
  TPimMsg parsed;
  // The lines are moved out, so the caller must not read message.lines after this call.
  parsed.RawMail = std::move(message.lines);
  try {
    parsed.ParseRawMail();
  } catch (const MimeError&) {
    return;  // the message reader's documented refusal
  }
  ConvertToStoredMessage(parsed, "");
}

}  // namespace

int FuzzReadMbox(const uint8_t* data, size_t size) {
  // Declared before the reader and so destroyed after it, which keeps the path valid for the
  // reader's whole life.
  MemoryFile file(data, size);
  MboxReader reader;
  std::string error;
  if (!reader.Open(file.Path(), error)) return -1;
  int messages = 0;
  SourceMessage message;
  while (reader.Next(message)) {
    ++messages;
    if (reader.Done() > reader.Total()) throw std::logic_error("the reader went past the end of the file");
    ImportAsTheImporterDoes(message);
  }
  return messages;
}

}  // namespace tw
