/*
 * Holds one table of option keys with their kind, default and range, and the readers that fall
 * back to it. Each reader looks its key up with FindOptionKey and hands the table's default to the
 * IniFile call. Ranges are stored but not applied here: a caller that wants one enforced uses
 * ClampedInteger. The options form walks the same table to load and save its values.
 */
#include "app/option_keys.h"

namespace tw {
namespace {

// Plain colours hold red in the low byte and blue in the high one: kBlue is 255 * 65536, and
// kPurple is 128 * 65536 + 128. kButtonFace is negative, so code that splits a colour into bytes
// must not treat it as such a mix.
constexpr int kWhite = 16777215;
constexpr int kBlue = 16711680;
constexpr int kButtonFace = -2147483633;
constexpr int kNavy = 8388608;
constexpr int kPurple = 8388736;

OptionKey Bool(const char* section, const char* key, bool value) {
  return {section, key, OptionKind::kBool, value ? 1 : 0, ""};
}
OptionKey Text(const char* section, const char* key, const char* value) {
  return {section, key, OptionKind::kText, 0, value};
}
// The bounds are only recorded. SaveOptionsForm passes the same defaults and bounds to
// ClampedInteger as literals, so a changed range has to be changed in both places.
OptionKey Integer(const char* section, const char* key, int value, int minimum, int maximum) {
  return {section, key, OptionKind::kInteger, value, "", minimum, maximum};
}
OptionKey Colour(const char* key, int value) { return {"Colours", key, OptionKind::kColour, value, ""}; }

}  // namespace

const std::vector<OptionKey>& OptionKeys() {
  // Built on the first call and kept until the program ends, so pointers from FindOptionKey stay
  // valid. The order matters a little: SaveOptionsForm queues its writes in table order.
  static const std::vector<OptionKey> keys = {
      Bool("Options", "TrashPrompt", true),
      Bool("Options", "SendMailAfterFetch", true),
      Bool("Options", "CheckForMailOnStartup", false),
      Bool("Options", "StartInTray", false),
      Bool("Options", "MinToTray", false),
      // The main window checks periodically when the key is missing; the
      // options window shows the same.
      Bool("Options", "VerifyMail", true),
      Integer("Options", "VerifyMailInterval", 5, 1, 60),
      Bool("Options", "MarkMsgRead", true),
      Integer("Options", "MarkMsgReadTimeout", 3, 1, 60),
      Bool("Options", "ShowFullFrom", false),
      Bool("Options", "AutoScanForLinks", true),
      Bool("Message", "QuoteReplies", true),
      Bool("Message", "QuoteForwards", true),
      Bool("Message", "FullRedirect", true),
      Bool("Message", "InsertDefSig", true),
      Bool("Message", "SigPositionBottom", false),
      Bool("Message", "InsertDateTime", false),
      Text("Message", "DefSubject", ""),
      Text("Message", "DefBCC", ""),
      Text("Message", "MsgQuoteChar", ">"),
      Text("Replying", "ReplyFormat", ""),
      Text("Replying", "ReplyPrefix", "Re:"),
      Text("Replying", "ForwardPrefix", "FW:"),
      Text("Sounds", "NewMailSound", ""),
      Text("Sounds", "MailErrorSound", ""),
      Text("Sounds", "MailSentSound", ""),
      Bool("Logging", "LogPOP3", false),
      Bool("Logging", "LogSMTP", false),
      Bool("Logging", "LogErrors", false),
      Bool("Options", "VerifyDefClient", true),
      Bool("Options", "HangUpAfterOp", false),
      Bool("Options", "WaitBeforeHangup", false),
      Bool("Options", "Advanced_UseCostumBrowser", false),
      Text("Options", "Advanced_Browser", ""),
      Bool("Options", "Advanced_SuppressErrors", false),
      Bool("Options", "DoNotShowSysTrayIcon", false),
      Bool("Options", "EmptyTrashOnQuit", false),
      Bool("Options", "FetchSizeLimitExists", false),
      Integer("Options", "FetchSizeLimit", 500, 1, 15000),
      Bool("Options", "PromptStartupPwd", false),
      Text("Options", "StartupPwd", ""),
      Bool("Printing", "UseCustomFont", false),
      Integer("Printing", "LeftMargin", 6, 6, 5000),
      Integer("Printing", "TopMargin", 4, 4, 5000),
      Bool("CustomGlyphs", "CustomMainWnd", false),
      Text("CustomGlyphs", "MainWndGlyphsFile", ""),
      Bool("CustomGlyphs", "CustomMsgComp", false),
      Text("CustomGlyphs", "MsgCompGlyphsFile", ""),
      Colour("PreviewPaneBackground", kWhite),
      Colour("LinkColour", kBlue),
      Colour("HeaderPaneBackground", kButtonFace),
      Colour("SubjectHeaderColour", kNavy),
      Colour("FromHeaderColour", kPurple),
      Colour("DateTimeHeaderColour", kBlue),
  };
  return keys;
}

const OptionKey* FindOptionKey(const std::string& section, const std::string& key) {
  for (const OptionKey& entry : OptionKeys())
    if (IniFile::NamesEqual(entry.section, section) && IniFile::NamesEqual(entry.key, key)) return &entry;
  return nullptr;
}

// A key outside the table reads as false when the file lacks it.
bool ReadOptionBool(const IniFile& file, const std::string& section, const std::string& key) {
  const OptionKey* entry = FindOptionKey(section, key);
  return file.ReadBool(section, key, entry && entry->default_number != 0);
}

// Returns the stored number without applying the range: a VerifyMailInterval of 90 in the file
// comes back as 90, and is brought down to 60 only when the form is saved.
int ReadOptionInteger(const IniFile& file, const std::string& section, const std::string& key) {
  const OptionKey* entry = FindOptionKey(section, key);
  return file.ReadInteger(section, key, entry ? entry->default_number : 0);
}

std::string ReadOptionText(const IniFile& file, const std::string& section, const std::string& key) {
  const OptionKey* entry = FindOptionKey(section, key);
  return file.ReadString(section, key, entry ? entry->default_text : "");
}

int ClampedInteger(const std::string& text, int fallback, int minimum, int maximum) {
  int value = fallback;
  // Whatever a failed parse left in the variable is dropped for the fallback, which is then
  // clamped like a parsed number. With fallback 5 and range 1 to 60, "90" gives 60, "0" gives 1
  // and "abc" gives 5.
  if (!ParseDecimalInteger(text, value)) value = fallback;
  return value < minimum ? minimum : value > maximum ? maximum : value;
}

// A ">" is stored as it is, while "> " gets quotes around it so that its trailing blank is part of
// the stored text.
std::string QuoteCharForStorage(const std::string& text) {
  return text.find(' ') != std::string::npos ? "\"" + text + "\"" : text;
}

}  // namespace tw
