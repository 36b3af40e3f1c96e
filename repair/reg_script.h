#pragma once
// What a registry script (.reg file) is made of, for the repair files and the undo files alike.
#include <string>
#include <string_view>

// The line that a script of the registry editor's version 5.00 begins with, and the empty line after
// it; REGEDIT4 is the same for the editor of Windows NT 4.0 and before.
inline constexpr std::string_view kRegScriptVersion5 = "Windows Registry Editor Version 5.00\r\n\r\n";
inline constexpr std::string_view kRegScriptVersion4 = "REGEDIT4\r\n\r\n";

namespace reg_script_detail {

template <typename Char>
std::basic_string<Char> Quoted(std::basic_string_view<Char> text) {
  std::basic_string<Char> quoted(1, Char('"'));
  for (const Char c : text) {
    if (c == Char('\\') || c == Char('"')) quoted += Char('\\');
    quoted += c;
  }
  return quoted += Char('"');
}

}  // namespace reg_script_detail

// A name or text as a script quotes it: a backslash doubled and a double quote written as \", so
// that it cannot end early. In UTF-8 every byte of a multibyte character is 0x80 or above, so none
// is split or taken for a backslash or quote.
inline std::string RegQuoted(std::string_view text) { return reg_script_detail::Quoted(text); }
inline std::u16string RegQuoted(std::u16string_view text) { return reg_script_detail::Quoted(text); }

// A value's name before its "=": @ for the key's default value.
inline std::string RegValueName(std::string_view name) { return name.empty() ? "@" : RegQuoted(name); }
inline std::u16string RegValueName(std::u16string_view name) { return name.empty() ? u"@" : RegQuoted(name); }
