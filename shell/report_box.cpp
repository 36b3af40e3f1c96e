#include "shell/report_box.h"

#include <utility>

#include "platform/win32/wide_text.h"

void ReportBox::Append(std::string_view text) {
  m_held += platform::win32::Wide(text);
  if (GetTickCount64() - m_shownAt >= kHoldMs) Show();
}

void ReportBox::Show() {
  // Taken first: a repaint sends the dialog messages, and so may come back here.
  const std::wstring added = std::exchange(m_held, {});
  if (added.empty()) return;
  // The box is a Unicode window: its length and positions count UTF-16 units.
  const LRESULT end = SendMessageW(m_box, WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(m_box, EM_SETSEL, static_cast<WPARAM>(end), end);
  // The caret ends up after the new text.
  SendMessageW(m_box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
  SendMessageW(m_box, EM_SCROLLCARET, 0, 0);
  UpdateWindow(m_box);
  // From the end of the repaint: however long it took, the next one waits for more text.
  m_shownAt = GetTickCount64();
}

void ReportBox::Clear() {
  m_held.clear();
  SetWindowTextW(m_box, L"");
  UpdateWindow(m_box);
}
