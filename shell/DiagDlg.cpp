#include "shell/DiagDlg.h"

#include <commdlg.h>

#include <cstring>
#include <utility>

#include "platform/win32/system_function.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "repair/registry_repair.h"
#include "report/texts.h"

namespace {

// BeginPaint and EndPaint as one owner.
class PaintScope {
public:
  explicit PaintScope(HWND hWnd) : m_hWnd(hWnd), m_dc(BeginPaint(hWnd, &m_paint)) {}
  ~PaintScope() { EndPaint(m_hWnd, &m_paint); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return m_dc; }

private:
  HWND m_hWnd;
  PAINTSTRUCT m_paint{};
  HDC m_dc;
};

// A text of the string table. With no buffer, LoadStringW hands out the resource's own text.
std::wstring ResourceText(UINT id) {
  const wchar_t* text = nullptr;
  const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
  return length > 0 ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
}

// A copy of bytes in a movable global block, handed to the clipboard, which then owns it.
bool SetClipboardBytes(UINT format, const void* bytes, std::size_t size) {
  platform::win32::unique_hglobal block(GlobalAlloc(GMEM_MOVEABLE, size));
  void* target = block ? GlobalLock(block.get()) : nullptr;
  if (!target) return false;
  std::memcpy(target, bytes, size);
  GlobalUnlock(block.get());
  if (!SetClipboardData(format, block.get())) return false;
  block.release();
  return true;
}

// Whatever a command leaves held in the report box is shown when it returns, however it returns.
class ShowReportOnReturn {
public:
  explicit ShowReportOnReturn(ReportBox& report) : m_report(report) {}
  ~ShowReportOnReturn() { m_report.Show(); }
  ShowReportOnReturn(const ShowReportOnReturn&) = delete;
  ShowReportOnReturn& operator=(const ShowReportOnReturn&) = delete;

private:
  ReportBox& m_report;
};

// The shield that marks a command which asks for elevation, as a menu item's bitmap: the system's
// icon drawn onto a transparent 32-bit bitmap, which keeps its alpha. Nothing when there is none.
HBITMAP ShieldBitmap() {
  const int width = GetSystemMetrics(SM_CXSMICON);
  const int height = GetSystemMetrics(SM_CYSMICON);
  constexpr WORD kShieldIcon = 32518;  // IDI_SHIELD, which this build's headers give as a narrow name
  const auto shield =
      static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(kShieldIcon), IMAGE_ICON, width, height, LR_SHARED));
  if (!shield) return nullptr;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // top-down
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (HDC dc = bitmap ? CreateCompatibleDC(nullptr) : nullptr) {
    const HGDIOBJ before = SelectObject(dc, bitmap);
    DrawIconEx(dc, 0, 0, shield, width, height, 0, nullptr, DI_NORMAL);
    SelectObject(dc, before);
    DeleteDC(dc);
  }
  return bitmap;
}

}  // namespace

CDiagDlg::CDiagDlg()
    : CDialog(IDD_MAIN), m_hIcon(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

bool CDiagDlg::OnInit() {
  const HWND reportBox = GetItem(IDC_REPORT);
  // The report has no limit of its own; the box's default one would cut a long run short.
  SendMessageW(reportBox, EM_SETLIMITTEXT, 0, 0);
  m_report = ReportBox(reportBox);

  if (HMENU systemMenu = GetSystemMenu(GetHwnd(), FALSE)) {
    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    for (const auto& [command, text] : {std::pair{IDM_ABOUTBOX, IDS_ABOUTBOX}, std::pair{IDM_SAVE_REPORT, IDS_SAVE_REPORT},
                                       std::pair{IDM_COPY_REPORT, IDS_COPY_REPORT}, std::pair{IDM_REPAIR, IDS_REPAIR}}) {
      AppendMenuW(systemMenu, MF_STRING, command, ResourceText(text).c_str());
    }
    // The repair writes under the machine's keys: unless this process may already, it asks first.
    if (RepairNeedsElevation(m_platform.system)) {
      m_shield.reset(ShieldBitmap());
      MENUITEMINFOW item{};
      item.cbSize = sizeof item;
      item.fMask = MIIM_BITMAP;
      item.hbmpItem = m_shield.get();
      SetMenuItemInfoW(systemMenu, IDM_REPAIR, FALSE, &item);
    }
  }

  SendMessageW(GetHwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessageW(GetHwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  return true;  // the focus goes to the first tab stop, the host field
}

bool CDiagDlg::OnButtonClicked(WORD id) {
  const ShowReportOnReturn shown(m_report);
  switch (id) {
    case IDC_START:
      m_session.OnStartCheck();
      return true;
    case IDC_INSTALL_FOLDER:
      m_session.OnInstallFolder();
      return true;
    case IDC_REGEDIT:
      m_session.OnRegistryEditor();
      return true;
    case IDC_CLEAN_REGULAR:
      m_session.OnCleanupRegularUsers();
      return true;
    case IDC_CLEAN_STANDARD:
      m_session.OnCleanupStandardUsers();
      return true;
    default:
      return CDialog::OnButtonClicked(id);
  }
}

bool CDiagDlg::OnSysCommand(WPARAM command) {
  const ShowReportOnReturn shown(m_report);
  // The system keeps the low four bits of a command number for itself.
  switch (command & 0xFFF0) {
    case IDM_ABOUTBOX: {
      CAboutDlg about;
      about.DoModal(GetHwnd());
      return true;
    }
    case IDM_SAVE_REPORT:
      m_session.OnSaveReport();
      return true;
    case IDM_COPY_REPORT:
      m_session.OnCopyReport();
      return true;
    case IDM_REPAIR:
      m_session.OnRepair();
      return true;
    default:
      return false;
  }
}

std::optional<SaveChoice> CDiagDlg::ChooseSaveFile(const std::string& suggestedName) {
  m_report.Show();
  std::wstring file = platform::win32::Wide(suggestedName);
  file.resize(32768);  // room for the longest path the user may choose
  const std::wstring folder = platform::win32::Wide(m_platform.shell.DocumentsFolder());
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = GetHwnd();
  // In the order of SaveChoice::fileType: each type's name and pattern, each ended by a NUL, and one more NUL at
  // the end, which c_str() adds.
  const std::pair<Text, const wchar_t*> types[] = {
      {Text::saveTextFiles, L"*.txt"}, {Text::saveJsonDocuments, L"*.json"}, {Text::saveAllFiles, L"*.*"}};
  std::wstring filter;
  for (const auto& [name, pattern] : types) {
    filter.append(platform::win32::Wide(Say(name))).append(1, L'\0').append(pattern).append(1, L'\0');
  }
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrDefExt = L"txt";
  // The current folder stays where it was: the repair files are written there.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  // Loaded when the user first saves, as the common controls load with the dialog (diag_app.cpp).
  const auto chooseFile =
      platform::win32::LoadedFunction<decltype(&GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
  if (!chooseFile || !chooseFile(&dialog)) return std::nullopt;
  return SaveChoice{platform::win32::Utf8(file.c_str()), dialog.nFilterIndex};
}

bool CDiagDlg::PutOnClipboard(const std::string& text) {
  const std::wstring wide = platform::win32::Wide(text);
  // The system makes the ANSI text for readers that ask for it, in the code page of this locale;
  // left to itself, it would follow the keyboard layout instead.
  const LCID locale = GetSystemDefaultLCID();
  const platform::win32::unique_clipboard opened(OpenClipboard(GetHwnd()) != FALSE);
  return opened && EmptyClipboard() &&
         SetClipboardBytes(CF_UNICODETEXT, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t)) &&
         SetClipboardBytes(CF_LOCALE, &locale, sizeof locale);
}

bool CDiagDlg::OnPaint() {
  if (!IsIconic(GetHwnd())) return false;
  const PaintScope paint(GetHwnd());
  SendMessageW(GetHwnd(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.dc()), 0);
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(GetHwnd(), &client);
  const int x = (client.right - client.left - iconWidth + 1) / 2;
  const int y = (client.bottom - client.top - iconHeight + 1) / 2;
  DrawIcon(paint.dc(), x, y, m_hIcon);
  return true;
}

void CDiagDlg::ClearReport() { m_report.Clear(); }

void CDiagDlg::AppendReport(std::string_view text) { m_report.Append(text); }

std::string CDiagDlg::ReadHost() {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(GetItem(IDC_HOST))) + 1, L'\0');
  text.resize(GetDlgItemTextW(GetHwnd(), IDC_HOST, text.data(), static_cast<int>(text.size())));
  return platform::win32::Utf8(text);
}

// The user reads the question in its text; its name is for the views that answer by themselves.
bool CDiagDlg::ConfirmYesNo(Question, const std::string& text) {
  return ShowMessageUnderReport(text, MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

void CDiagDlg::ShowError(const std::string& text) { ShowMessageUnderReport(text, MB_OK | MB_ICONSTOP); }

void CDiagDlg::ShowInfo(const std::string& text) { ShowMessageUnderReport(text, MB_OK | MB_ICONINFORMATION); }

int CDiagDlg::ShowMessageUnderReport(const std::string& text, UINT type) {
  m_report.Show();
  return ShowMessage(text, type);
}
