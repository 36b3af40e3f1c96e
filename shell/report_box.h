#pragma once
// The report box: the dialog's read-only edit control, which shows the report as it grows.
#include <windows.h>

#include <string>
#include <string_view>

// Every change of a visible edit control repaints it at once, and a repaint costs far more than the
// change (under Wine 15-40 ms on x64, six times that for the 32-bit program): a line at a time, a
// clean-up's 250 lines kept the dialog busy for seconds. So text that arrives in quick succession
// goes in together: text is shown at once when the box last changed at least kHoldMs ago, and
// otherwise with later text or at Show, which the dialog calls when a command returns and before it
// opens a window of its own. Handlers run without pumping messages: each change also repaints.
class ReportBox {
public:
  static constexpr ULONGLONG kHoldMs = 100;

  ReportBox() = default;
  explicit ReportBox(HWND box) : m_box(box) {}

  // Adds text (UTF-8) at the end.
  void Append(std::string_view text);
  // Puts the held text in, the caret after it, scrolled into view, and repaints.
  void Show();
  void Clear();

private:
  HWND m_box = nullptr;
  std::wstring m_held;
  ULONGLONG m_shownAt = 0;  // GetTickCount64 when the box last changed
};
