#include "session/exit_status.h"

#include <stdexcept>

std::vector<ExitStatusInfo> ExitStatuses() {
  std::vector<ExitStatusInfo> statuses;
  for (const CheckResultInfo& result : kCheckResults) statuses.push_back({CodeOf(result.result), result.meaning});
  statuses.insert(statuses.end(), {
                                      {StatusOf(ExitStatus::repairFileNotWritten), "레지스트리 파일 생성 실패"},
                                      {StatusOf(ExitStatus::reportNotWritten), "보고서 저장 실패"},
                                      {StatusOf(ExitStatus::rowsNotRemoved), "정리하지 못한 레지스트리 키 있음"},
                                      {StatusOf(ExitStatus::undoFileNotWritten),
                                       "백업 파일 생성 실패로 레지스트리 정리나 수리를 하지 않음"},
                                      {StatusOf(ExitStatus::repairWriteFailed),
                                       "레지스트리 수리나 그 되돌리기 중 쓰지 못한 키나 값 있음"},
                                      {StatusOf(ExitStatus::registryBusy),
                                       "다른 실행이 레지스트리를 바꾸고 있어 아무것도 하지 않음"},
                                      {StatusOf(ExitStatus::registryAlreadyRight),
                                       "레지스트리 등록은 이미 올바름: 모듈을 만들 수 없어 클라이언트 재설치 필요"},
                                      {StatusOf(ExitStatus::perUserRegistration),
                                       "사용자만의 등록이 컴퓨터 전체의 등록을 가려 수리하지 않음: 그 사용자로 "
                                       "/cleanup standard 필요"},
                                      {StatusOf(ExitStatus::workFolderNotReady),
                                       "작업 폴더(/workfolder)를 안전하게 준비하지 못해 아무것도 하지 않음"},
                                      {StatusOf(ExitStatus::elevationRequired),
                                       "관리자 권한이 없어 레지스트리를 수리하거나 작업 폴더를 준비하지 않음"},
                                      {StatusOf(ExitStatus::runBrokenOff), "예기치 않은 오류로 검사 중단"},
                                      {StatusOf(ExitStatus::timedOut), "제한 시간 초과로 검사나 정리 중단"},
                                      {StatusOf(ExitStatus::badArguments), "잘못된 인자"},
                                  });
  return statuses;
}

bool OutranksFileFailure(int status) {
  return status == StatusOf(ExitStatus::undoFileNotWritten) || status == StatusOf(ExitStatus::repairWriteFailed);
}

int ExitStatusOf(CheckResult result, const CheckRecord& record) {
  // A repair file not written, or a kill bit kept for want of its undo file: the result no longer
  // says what the run did.
  if (record.RepairFileNotWritten()) return StatusOf(ExitStatus::repairFileNotWritten);
  return record.UndoFileNotWritten() ? StatusOf(ExitStatus::undoFileNotWritten) : CodeOf(result);
}

int ExitStatusOf(CleanupOutcome outcome) {
  switch (outcome) {
    case CleanupOutcome::allRemoved:
      return 0;
    case CleanupOutcome::someNotRemoved:
      return StatusOf(ExitStatus::rowsNotRemoved);
    case CleanupOutcome::notStarted:
      return StatusOf(ExitStatus::undoFileNotWritten);
    case CleanupOutcome::declined:
      break;
  }
  throw std::logic_error("unattended clean-up declined");
}

int ExitStatusOf(const RepairRun& run) {
  switch (run.end) {
    case RepairRun::End::passed:
      return 0;
    case RepairRun::End::noRepair:
      return CodeOf(*run.result);
    case RepairRun::End::unchanged:
      return run.takenBack == false ? StatusOf(ExitStatus::repairWriteFailed) : CodeOf(*run.result);
    case RepairRun::End::alreadyRight:
      return StatusOf(ExitStatus::registryAlreadyRight);
    case RepairRun::End::perUserRegistration:
      return StatusOf(ExitStatus::perUserRegistration);
    case RepairRun::End::undoNotWritten:
      return StatusOf(ExitStatus::undoFileNotWritten);
    case RepairRun::End::writeFailed:
      return StatusOf(ExitStatus::repairWriteFailed);
    case RepairRun::End::repairFileNotWritten:
      return StatusOf(ExitStatus::repairFileNotWritten);
    case RepairRun::End::declined:
      break;
  }
  throw std::logic_error("unattended repair declined");
}
