// The main dialog in this process, its start button pressed again and again as a user presses it,
// against whatever client and host the prefix has (bench/run-soak prepares both):
//   dialog_bench first-line HOST RUNS   one press to fill the caches, then RUNS presses; prints the
//                                       median and the least milliseconds from the press to the first
//                                       text the report box shows ("first-line MEDIAN MIN") and of
//                                       the whole press ("dialog-run MEDIAN MIN");
//   dialog_bench soak HOST RUNS         RUNS presses, as a help desk that leaves the tool open makes
//                                       them; before the first and after every 100th (and the last)
//                                       the line of bench/process_figures.h.
// Then it ends the dialog. A message box of a run is answered with its default button and its text
// goes to standard error, so that the presses go on. Asserts nothing. This program is also the
// child of the test creations, as the adapter starts its own program.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/process_figures.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_com.h"
#include "shell/DiagDlg.h"

namespace {

struct Bench {
  bool soak;
  std::wstring host;
  int runs;
  const CDialog& dialog;
  // The press under way: whether its run has emptied the report box yet, and when the first text
  // reached the box after that (0 while none has).
  bool cleared = false;
  double firstText = 0;
  std::vector<double> firstLine{}, whole{};
};

// The timer procedure and the hook get no data of their own: the one bench of this process.
Bench* g_bench = nullptr;

// Watches the report box and passes every message on unchanged. The run empties the box with an
// empty WM_SETTEXT and appends with EM_REPLACESEL (shell/report_box.cpp); the first text counts once
// the box has taken it.
LRESULT CALLBACK WatchReportBox(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
  auto& bench = *reinterpret_cast<Bench*>(data);
  const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
  const bool emptied =
      message == WM_SETTEXT && (lParam == 0 || *reinterpret_cast<const wchar_t*>(lParam) == L'\0');
  if (emptied) {
    bench.cleared = true;
  } else if ((message == WM_SETTEXT || message == EM_REPLACESEL) && bench.cleared && bench.firstText == 0) {
    bench.firstText = NowMs();
  }
  return result;
}

// The text of a message box: its first label with text (the icon is a label without).
std::string MessageBoxText(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
    if (lstrcmpiW(className, L"Static") == 0 && !text.empty()) return platform::win32::Utf8(text);
  }
  return {};
}

// A box that the dialog owns is one of the run's message boxes: it gets its default button.
LRESULT CALLBACK AnswerMessageBoxes(int code, WPARAM wParam, LPARAM lParam) {
  const auto window = reinterpret_cast<HWND>(wParam);
  const HWND dialog = g_bench->dialog.GetHwnd();
  if (code == HCBT_ACTIVATE && dialog && GetWindow(window, GW_OWNER) == dialog) {
    std::fprintf(stderr, "dialog_bench: answered a message box: %s\n", MessageBoxText(window).c_str());
    const WORD answer = LOWORD(SendMessageW(window, DM_GETDEFID, 0, 0));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// One press of the start button: the run is synchronous in its handler, so the send returns when
// the run has ended.
void Press(Bench& bench, HWND start) {
  bench.cleared = false;
  bench.firstText = 0;
  const double pressed = NowMs();
  SendMessageW(start, BM_CLICK, 0, 0);
  bench.whole.push_back(NowMs() - pressed);
  if (bench.firstText != 0) bench.firstLine.push_back(bench.firstText - pressed);
}

// "NAME MEDIAN MIN" in milliseconds; "NAME none" without a figure.
void PrintTimes(const char* name, std::vector<double> times) {
  if (times.empty()) {
    std::printf("%s none\n", name);
    return;
  }
  std::printf("%s %.1f %.1f\n", name, Median(times), *std::min_element(times.begin(), times.end()));
}

void RunBench(Bench& bench, HWND dialog) {
  const HWND start = GetDlgItem(dialog, IDC_START);
  // Room for every press at once: the soak's figures must not count the bench's own growth.
  bench.firstLine.reserve(static_cast<std::size_t>(bench.runs) + 1);
  bench.whole.reserve(static_cast<std::size_t>(bench.runs) + 1);
  SetDlgItemTextW(dialog, IDC_HOST, bench.host.c_str());
  if (bench.soak) {
    PrintProcessFigures(0, CurrentProcessFigures());
    for (int run = 1; run <= bench.runs; ++run) {
      Press(bench, start);
      if (run % 100 == 0 || run == bench.runs) PrintProcessFigures(run, CurrentProcessFigures());
    }
    return;
  }
  Press(bench, start);  // fills the caches
  bench.firstLine.clear();
  bench.whole.clear();
  for (int run = 0; run < bench.runs; ++run) Press(bench, start);
  PrintTimes("first-line", bench.firstLine);
  PrintTimes("dialog-run", bench.whole);
}

// Runs from the dialog's modal loop, once the dialog is on the screen.
void CALLBACK PressWhenShown(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND dialog = g_bench->dialog.GetHwnd();
  if (!dialog || !IsWindowVisible(dialog)) return;
  // A run pumps messages (COM's calls, message boxes): the timer must not start a second bench.
  KillTimer(nullptr, timer);
  const HWND report = GetDlgItem(dialog, IDC_REPORT);
  SetWindowSubclass(report, WatchReportBox, 0, reinterpret_cast<DWORD_PTR>(g_bench));
  RunBench(*g_bench, dialog);
  RemoveWindowSubclass(report, WatchReportBox, 0);
  EndDialog(dialog, IDOK);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && argv[1] == platform::kCreateObjectsArgument) return platform::win32::ServeObjectCreations();
  const std::string_view mode = argc == 4 ? argv[1] : "";
  if (mode != "first-line" && mode != "soak") {
    std::fputs("usage: dialog_bench first-line|soak HOST RUNS\n", stderr);
    return 2;
  }
  // As the application starts the dialog (shell/diag_app.cpp).
  DisableProcessWindowsGhosting();
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  CDiagDlg dialog;
  Bench bench{mode == "soak", platform::win32::Wide(argv[2]), std::max(1, std::atoi(argv[3])), dialog};
  g_bench = &bench;
  const platform::win32::unique_handle<HHOOK, &UnhookWindowsHookEx> hook(
      SetWindowsHookExW(WH_CBT, AnswerMessageBoxes, nullptr, GetCurrentThreadId()));
  SetTimer(nullptr, 0, 10, PressWhenShown);
  dialog.DoModal();
  return 0;
}
