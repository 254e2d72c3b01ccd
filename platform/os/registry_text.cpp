// Parsing and writing the text form of a settings-store key.

#include "platform/os/registry_text.h"

#include <cstdio>
#include <unordered_set>

#include "platform/os/registry.h"

namespace {

// A name as compared: ASCII letters in lower case.
std::string FoldedName(const std::string& name) {
  // Only 'A' to 'Z' are folded, so bytes above 0x7F stay as they are and names that differ only in
  // non-ASCII case stay apart.
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// A cursor over one line (without its line end).
struct LineReader {
  const char* p;
  const char* end;

  bool AtEnd() const { return p == end; }
  void SkipSpaces() {
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
  }
  bool Take(char c) {
    if (p == end || *p != c) return false;
    ++p;
    return true;
  }
  // A bare word of letters, digits and underscores.
  std::string Word() {
    // Stops at the first other byte without consuming it; an empty result means no word was there,
    // which every caller treats as malformed.
    const char* start = p;
    while (p != end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ||
                        (*p >= '0' && *p <= '9') || *p == '_'))
      ++p;
    return std::string(start, p);
  }
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A double-quoted string with escapes, at most `limit` bytes long.
bool ReadQuoted(LineReader& in, std::string* out, size_t limit) {
  // On success the cursor is just past the closing quote; on failure *out may hold part of the
  // string.
  if (!in.Take('"')) return false;
  out->clear();
  while (!in.AtEnd()) {
    const unsigned char c = static_cast<unsigned char>(*in.p++);
    if (c == '"') return true;
    // The limit is checked before each byte is added, so at most limit bytes are kept: with limit
    // 3, "abcd" fails on its fourth byte.
    if (out->size() >= limit) return false;
    if (c == '\\') {
      if (in.AtEnd()) return false;
      const char e = *in.p++;
      switch (e) {
        case '\\':
          out->push_back('\\');
          break;
        case '"':
          out->push_back('"');
          break;
        case 'n':
          out->push_back('\n');
          break;
        case 'r':
          out->push_back('\r');
          break;
        case 't':
          out->push_back('\t');
          break;
        case 'x': {
          // Exactly two hex digits must follow: "\x41" adds 'A', while "\x4" before the closing
          // quote fails.
          if (in.end - in.p < 2) return false;
          const int hi = HexDigit(in.p[0]), lo = HexDigit(in.p[1]);
          if (hi < 0 || lo < 0) return false;
          out->push_back(static_cast<char>(hi * 16 + lo));
          in.p += 2;
          break;
        }
        default:
          return false;
      }
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      return false;
    } else {
      out->push_back(static_cast<char>(c));
    }
  }
  return false;  // no closing quote
}

bool ParseUnsigned(const std::string& word, unsigned long long limit, unsigned long long* value) {
  if (word.empty()) return false;
  unsigned long long v = 0;
  // Hex needs a digit after the prefix; "0x" alone is read as decimal and fails on 'x'.
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  const int base = hex ? 16 : 10;
  for (size_t i = hex ? 2 : 0; i < word.size(); ++i) {
    const int d = HexDigit(word[i]);
    if (d < 0 || d >= base) return false;
    v = v * base + static_cast<unsigned>(d);
    // Checked after every digit, so v stays small enough not to overflow on the next multiply:
    // with limit 0xFFFFFFFF, 4294967296 fails on its last digit.
    if (v > limit) return false;
  }
  *value = v;
  return true;
}

struct TypeName {
  DWORD type;
  const char* name;
};
// Shared by ReadType and FormatRegistryText; any other type is written and read as its decimal
// number.
constexpr TypeName kTypeNames[] = {{REG_DWORD, "dword"}, {REG_SZ, "sz"}, {REG_BINARY, "binary"}};

bool ReadType(LineReader& in, DWORD* type) {
  const std::string word = in.Word();
  for (const TypeName& t : kTypeNames)
    if (word == t.name) {
      *type = t.type;
      return true;
    }
  unsigned long long number = 0;
  if (word.empty() || word[0] < '0' || word[0] > '9' ||
      !ParseUnsigned(word, 0xFFFFFFFFull, &number))
    return false;
  *type = static_cast<DWORD>(number);
  return true;
}

bool ReadData(LineReader& in, std::vector<BYTE>* data) {
  data->clear();
  // The data form follows its first character, not the type: a quote is a string, the word hex is
  // bytes, anything else is a number.
  if (!in.AtEnd() && *in.p == '"') {
    std::string text;
    // The rest of the line bounds the string, since escapes only make text shorter; the zero added
    // after it belongs to the data, so sz "ab" is three bytes.
    if (!ReadQuoted(in, &text, static_cast<size_t>(in.end - in.p))) return false;
    data->assign(text.begin(), text.end());
    data->push_back(0);
    return true;
  }
  const std::string word = in.Word();
  if (word == "hex") {
    for (;;) {
      const char* before = in.p;
      in.SkipSpaces();
      if (in.AtEnd()) return true;
      // Each pair must follow a space or tab, so "hex 01ff" fails at ff, and a bare "hex" is empty
      // data.
      if (in.p == before || in.end - in.p < 2) return false;
      const int hi = HexDigit(in.p[0]), lo = HexDigit(in.p[1]);
      if (hi < 0 || lo < 0) return false;
      data->push_back(static_cast<BYTE>(hi * 16 + lo));
      in.p += 2;
    }
  }
  unsigned long long number = 0;
  if (!ParseUnsigned(word, 0xFFFFFFFFull, &number)) return false;
  // Little endian: 0x01020304 becomes bytes 04 03 02 01.
  for (int i = 0; i < 4; ++i) data->push_back(static_cast<BYTE>(number >> (8 * i)));
  return true;
}

// One line: nothing (blank or comment), a value, or malformed (false).
bool ParseLine(const char* begin, const char* end, os::RegistryValue* value, bool* isValue) {
  LineReader in{begin, end};
  *isValue = false;
  in.SkipSpaces();
  if (in.AtEnd() || *in.p == '#' || *in.p == ';') return true;
  if (!ReadQuoted(in, &value->name, kMaxRegistryNameLength)) return false;
  // A name holding a zero byte, which only \x00 can produce, makes the line malformed.
  if (value->name.find('\0') != std::string::npos) return false;
  in.SkipSpaces();
  if (!in.Take('=')) return false;
  in.SkipSpaces();
  if (!ReadType(in, &value->type)) return false;
  const char* afterType = in.p;
  in.SkipSpaces();
  // The type must be followed by a space or tab: in sz"x" the word ends at the quote and the line
  // fails.
  if (in.p == afterType) return false;
  if (!ReadData(in, &value->data)) return false;
  in.SkipSpaces();
  *isValue = true;
  return in.AtEnd();
}

// Inverse of ReadQuoted: its named escapes, \xHH for other control bytes and DEL, and bytes 0x80
// and up copied raw.
void AppendQuoted(std::string* out, const char* bytes, size_t size) {
  out->push_back('"');
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    switch (c) {
      case '\\':
        *out += "\\\\";
        break;
      case '"':
        *out += "\\\"";
        break;
      case '\n':
        *out += "\\n";
        break;
      case '\r':
        *out += "\\r";
        break;
      case '\t':
        *out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[5];
          std::snprintf(escape, sizeof escape, "\\x%02x", c);
          *out += escape;
        } else {
          out->push_back(static_cast<char>(c));
        }
    }
  }
  out->push_back('"');
}

// True only for a single trailing zero with none before it, the shape a quoted string reads back
// as; "a\0b\0" goes out as hex.
bool IsPlainText(const std::vector<BYTE>& data) {
  if (data.empty() || data.back() != 0) return false;
  for (size_t i = 0; i + 1 < data.size(); ++i)
    if (data[i] == 0) return false;
  return true;
}

}  // namespace

bool SameRegistryName(const std::string& a, const std::string& b) {
  return FoldedName(a) == FoldedName(b);
}

size_t ParseRegistryText(const char* text, size_t size, std::vector<os::RegistryValue>* values) {
  std::unordered_set<std::string> seen;  // names read so far, case folded
  size_t offset = 0;
  while (offset < size) {
    size_t lineEnd = offset;
    while (lineEnd < size && text[lineEnd] != '\n') ++lineEnd;
    size_t contentEnd = lineEnd;
    // A CR just before the LF is dropped, so CR LF text parses like LF text.
    if (contentEnd > offset && text[contentEnd - 1] == '\r') --contentEnd;

    os::RegistryValue value;
    bool isValue = false;
    // The returned offset is the start of the bad line, so text[0, offset) is exactly the
    // well-formed part.
    if (!ParseLine(text + offset, text + contentEnd, &value, &isValue)) return offset;
    if (isValue) {
      // A repeated name in any ASCII case ends reading as a malformed line does; the first
      // spelling is the one kept.
      if (!seen.insert(FoldedName(value.name)).second) return offset;
      values->push_back(std::move(value));
    }
    offset = lineEnd < size ? lineEnd + 1 : size;
  }
  return size;
}

std::string FormatRegistryText(const std::vector<os::RegistryValue>& values, const char* keyPath) {
  std::string out = "# ";
  out += keyPath ? keyPath : "";
  out +=
      "\n"
      "# One value per line, in order; a line that cannot be read ends the reading.\n"
      "#   \"Name\" = dword 123          a 32-bit number (0x7b in hex also works)\n"
      "#   \"Name\" = sz \"text\"         text (escapes \\\" \\\\ \\n \\t \\xHH)\n"
      "#   \"Name\" = binary hex 01 ff   bytes\n";
  for (const os::RegistryValue& v : values) {
    AppendQuoted(&out, v.name.data(), v.name.size());
    out += " = ";
    const char* typeName = nullptr;
    for (const TypeName& t : kTypeNames)
      if (t.type == v.type) typeName = t.name;
    out += typeName ? typeName : std::to_string(v.type);
    out += ' ';
    // A dword whose size is not 4 goes out as hex, because a decimal number always reads back as 4
    // bytes.
    if (v.type == REG_DWORD && v.data.size() == 4) {
      const DWORD number = static_cast<DWORD>(v.data[0]) | (static_cast<DWORD>(v.data[1]) << 8) |
                           (static_cast<DWORD>(v.data[2]) << 16) |
                           (static_cast<DWORD>(v.data[3]) << 24);
      // Rebuilt from the little-endian bytes: 04 03 02 01 prints as 16909060.
      out += std::to_string(number);
    } else if (v.type == REG_SZ && IsPlainText(v.data)) {
      // The terminator is left out; ReadData adds it back.
      AppendQuoted(&out, reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1);
    } else {
      out += "hex";
      for (BYTE b : v.data) {
        char pair[4];
        std::snprintf(pair, sizeof pair, " %02x", b);
        out += pair;
      }
    }
    out += '\n';
  }
  return out;
}
