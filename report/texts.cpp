#include "report/texts.h"

#include <cstddef>
#include <iterator>

namespace {

struct TextRow {
  Text id;
  std::string_view korean;
};

// In the order of the ids.
constexpr TextRow kTexts[] = {
    // The report's own lines.
    {Text::sectionEnd, "검사 완료"},
    {Text::errorMessage, "에러 메세지 : {1}"},
    {Text::errorCode, "오류 코드 {1}"},

    // The check run's sections and the verdict.

    {Text::checkStart, "CALYRA Web 7.0 클라이언트 설치 검사를 시작합니다."},
    {Text::checkAllPassed, "모든 검사가 정상적으로 완료 되었습니다."},

    {Text::resultServerTestFailed, "서버 테스트 실패"},
    {Text::resultPassed, "정상"},
    {Text::resultNotInstalled, "클라이언트 미설치 또는 파일 없음"},
    {Text::resultProtocolHandlerBroken, "프로토콜 핸들러 등록 오류"},
    {Text::resultUpdaterNotRegistered, "업데이트 컨트롤 등록 오류"},
    {Text::resultInterfaceNotRegistered, "인터페이스 모듈 또는 공인인증서 플러그인 등록 오류"},
    {Text::resultProtocolModuleNotRegistered, "프로토콜 모듈 등록 오류"},
    {Text::resultTrayAgentNotRegistered, "트레이 에이전트 등록 오류"},
    {Text::resultNetworkFiltered, "네트워크 장비의 헤더 필터링 또는 크기 제한"},
    {Text::resultKillBitSet, "업데이트 컨트롤의 Kill bit 설정"},

    {Text::sysinfoSection, "하드웨어 정보 추출 검사"},
    {Text::sysinfoNetwork, "Network Info ============================"},
    {Text::sysinfoIpAddresses, "IP Address : {1}"},
    {Text::sysinfoMacAddresses, "Mac Address : {1}"},
    {Text::sysinfoGateways, "Gateway Address : {1}"},
    {Text::sysinfoProxy, "Proxy Address : {1}"},
    {Text::sysinfoHardware, "HardWare Info ==========================="},
    {Text::sysinfoNoDiskSerial, "HDD Serial을 구할 수 없습니다."},
    {Text::sysinfoDiskSerialError, "HDD Serial Error : {1}"},
    {Text::sysinfoDiskSerial, "HDD Pysical Serial : {1}"},
    {Text::sysinfoVolumeSerial, "HDD Logical Serial : {1}"},

    {Text::installSection, "설치여부 확인 및 경로 검사"},
    {Text::installKeyMissing, "\\HKEY_LOCAL_MACHINE\\{1} 키가 존재하지 않습니다"},
    {Text::installNotInstalled, "클라이언트 모듈이 설치가 되어 있지 않습니다."},
    {Text::installFolderNotSet, "설치경로가 존재하지 않습니다. 클라이언트 모듈이 설치가 되어 있지 않습니다."},
    {Text::installFolder, "설치 경로 : {1}"},
    {Text::installFolderMissing, "{1}폴더가 존재하지 않습니다. 클라이언트 모듈을 재설치 하여 주십시오."},
    {Text::installFolderExists, "{1}폴더가 존재합니다."},

    {Text::handlerSection, "기본 레지스트리 키 검사"},
    {Text::handlerProtocolHeading, "프로토콜 Handler 키 검사"},
    {Text::handlerProtocolNotRegistered, "S-HTTP 프로토콜이 핸들러에 등록되어 있지 않습니다."},
    {Text::handlerNameSpaceHeading, "프로토콜 Name-Space 키 검사"},
    {Text::handlerNameSpaceNotRegistered, "HTTP Wrapper 프로토콜이 핸들러에 등록되어 있지 않습니다."},
    {Text::handlerClassIdMissing, "등록이 잘못되어 있습니다."},
    {Text::handlerClassId, "프로토콜 CLSID : {1}"},
    // As the users know it: the misspelt word and the CLSID right after the full stop.
    {Text::handlerClassIdDiffers, "프르토콜 CLSID 가 설정값과 다릅니다.{1}"},
    {Text::perUserRegistration,
     "이 등록에는 이 사용자만의 등록(HKEY_CURRENT_USER\\Software\\Classes)이 있어 컴퓨터 전체의 등록을 가리고 "
     "있습니다. 이 사용자로 표준 사용자 정리(/cleanup standard)를 실행한 뒤 다시 검사하시기 바랍니다."},

    {Text::internetOptionsSection, "인터넷 옵션 설정 검사"},
    {Text::internetOptionsAddOns, "추가기능 관리 옵션 설정 검사"},
    {Text::internetOptionsKillBit, "Kill bit 검사"},
    {Text::internetOptionsKillBitSet, "Kill bit이 설정되어 있습니다."},

    {Text::updaterSection, "업데이트 구성요소 검사"},
    {Text::componentsSection, "클라이언트 구성요소 검사"},
    {Text::componentKeyNotRead, "{1}를 가져오는데 실패하였습니다."},
    {Text::componentFileFound, "파일 찾음 - {1}"},
    {Text::componentReinstall, "클라이언트를 재설치하여 주십시오"},
    {Text::componentFolderFile, "폴더내 파일 : {1}"},
    {Text::componentRegisteredFile, "레지스트리에 등록된 파일 : {1}"},
    {Text::componentVersion, "파일 버젼 : {1}"},
    {Text::componentObjectTest, "객체 생성 테스트"},
    {Text::componentCreationCrashed, "객체를 만드는 중 모듈이 비정상 종료되었습니다. 예외 코드 : {1}"},
    {Text::componentCreationEnded, "객체를 만드는 중 모듈이 프로세스를 끝냈습니다. 종료 코드 : {1}"},
    {Text::componentCreationHung, "모듈이 {1}초 안에 객체를 만들지 못했습니다. 응답이 없습니다."},
    {Text::componentExistenceTest, "파일 존재여부 검사"},
    {Text::componentFileNotLoadable, "{1} 파일을 찾을 수 없거나 로드할 수 없습니다."},
    {Text::componentFileNotLoadableReinstall, "{1} 파일을 찾을 수 없거나 로드할 수 없습니다. 클라이언트를 재설치하여 주십시오."},
    // As the users know it, without the full stop.
    {Text::componentFileNotLoadableReinstallNoStop,
     "{1} 파일을 찾을 수 없거나 로드할 수 없습니다. 클라이언트를 재설치하여 주십시오"},
    {Text::componentHeader, "{1} 검사"},
    {Text::componentMissing, "{1} 이 존재하지 않습니다. 클라이언트를 재설치하여 주십시오."},
    // As the users know it, without the full stop.
    {Text::componentMissingNoStop, "{1} 이 존재하지 않습니다. 클라이언트를 재설치하여 주십시오"},
    {Text::updaterMissing, "{1} 파일이 시스템 폴더 내에 존재하지 않습니다. 클라이언트를 재설치하여 주십시오."},
    // As the users know it: the name in lower case and two blanks after the first full stop.
    {Text::uninstallerMissing, "uninst.exe 이 존재하지 않습니다.  클라이언트를 재설치하여 주십시오."},
    {Text::componentRegistrationHeading, "레지스트리 등록 여부 검사"},
    {Text::updaterRegistryHeading, "레지스트리 검사"},
    {Text::componentNotRegistered, "{1} 이 등록이 되지 않았거나 키를 읽는 권한이 없습니다."},
    {Text::updaterNotRegistered, "{1}가 등록이 되지 않았거나 키를 읽는 권한이 없습니다."},
    {Text::componentDefaultValueMissing, "등록된 파일이 없습니다. {1}을 사용할 수 없습니다."},
    {Text::updaterDefaultValueMissing, "등록된 파일이 없습니다. {1}를 사용할 수 없습니다."},
    {Text::componentObjectCreated, "{1} 객체 생성 테스트 성공"},
    {Text::componentObjectNotCreated, "{1} 객체 생성 테스트 실패 - 객체 생성에 실패하였습니다."},
    {Text::updaterObjectNotCreated, "{1} 객체 생성 테스트 실패 - 객체 생성이 안됩니다."},

    {Text::serverSection, "CALYRA Web 7.0 클라이언트 기능 테스트"},
    {Text::serverSkipped, "Skip Ping test."},
    {Text::serverShttpTest, "S-HTTP 서버 동작 테스트"},
    {Text::serverHost, "대상 호스트 : {1}"},
    {Text::serverSendingUrl, "Sending URL... : {1}"},
    {Text::serverTestFailed, "Test Failed"},
    {Text::serverStatusCode, "Status Code : {1}"},
    {Text::serverNotShttp, "테스트 대상 호스트는 S-HTTP 프로토콜을 지원하는 서버가 아닙니다."},
    {Text::serverHeaderTest, "S-HTTP 서버 헤더 검증"},
    // This advice and the packet size's run over three report lines each.
    {Text::serverHeadersFiltered, "고객님이 속한 네트워크 장비에서 HTTP Header 필터링을 하고 있습니다."},
    {Text::serverHeadersFilteredAsk, "네트워크 관리자에게 {1} 사이트에 대해서는 HTTP Header 필터링 옵션"},
    {Text::serverHeadersFilteredAskEnd, "제거해 달라고 요청 하십시오"},
    {Text::serverHeadersPassed, "S-HTTP 헤더 검증에 성공하였습니다."},
    {Text::serverPassed, "Test 성공"},
    {Text::serverPingTest, "S-HTTP Ping Test"},
    {Text::serverReceived, "수신 데이터 : {1}"},
    {Text::serverPingPassed, "Test 성공."},
    {Text::serverXmlHttpFailed, "XML 통신 실패 입니다. XML HTTP 객체가 설치되어 있는지 확인하세요(msxml)."},
    {Text::serverPostSizeTest, "POST 전송 사이즈 제한 검사"},
    {Text::serverSending, "Sending {1} Kb"},
    {Text::serverSizeFailed, "{1} Kb 실패"},
    {Text::serverSizeLimited,
     "고객님이 속한 네트워크 장비에서 HTTP Request(또는 업로드) 패킷 사이즈 제한을 하고 있습니다."},
    {Text::serverSizeLimitedAsk, "네트워크 관리자에게 {1} 사이트에 대해서는 패킷 사이즈 제한을 풀어달라고"},
    {Text::serverSizeLimitedAskEnd, "요청하십시오"},

    {Text::verdictServerTestFailed, "***** 테스트 실패 : 일반오류 입니다. 사용자 PC의 환경을 확인하세요."},
    {Text::verdictNotInstalled, "***** CALYRA Web 7.0 클라이언트를 새로 설치하는 것을 권장합니다."},
    {Text::verdictNetworkFiltered,
     "***** 테스트 실패 : 네트워크 환경으로 인한 오류 입니다. 네트워크 환경을 확인하세요."},
    {Text::verdictKillBitSet,
     "***** 테스트 실패 : 브라우저의 인터넷 설정으로 인하여 CALYRA Web 7.0 클라이언트의 작동이 제한되고 있습니다."},
    // Exactly as the users know them: for two of the files the blank stands inside the quotes, after
    // the name, and none between the closing quote and the tail; for the others the other way round.
    {Text::verdictRegisterRepairFile,
     "***** 생성된 레지스트리 파일 \"{1}\" 를 등록하시고 테스트를 새로 진행하시기 바랍니다."},
    {Text::verdictRegisterRepairFileBlankInQuotes,
     "***** 생성된 레지스트리 파일 \"{1} \"를 등록하시고 테스트를 새로 진행하시기 바랍니다."},
    {Text::verdictRepairFileNotWritten,
     "***** 검사만 진행하여(/verifyonly) 레지스트리 파일 \"{1}\"을 만들지 않았습니다. /check 는 이 파일을 만들고, "
     "관리자 권한의 /repair 는 그 내용을 레지스트리에 바로 씁니다."},
    {Text::verdictKillBitKeysKept,
     "***** 검사만 진행하여(/verifyonly) Kill bit 키를 지우지 않았습니다. /check 와 /repair 는 백업 파일을 만든 뒤 "
     "아래 키를 지웁니다."},

    {Text::undoFailedKey, "키 : {1}"},
    {Text::undoFailedValue, "값 : {1}번째 값"},
    {Text::undoFailedFile, "파일 : {1}"},
    {Text::undoFailedReason, "사유 : {1}"},

    {Text::repairTitle, "레지스트리 수리"},
    {Text::repairEndTitle, "레지스트리 수리 결과"},
    {Text::repairWrites, "검사 결과 {1} : 레지스트리 파일 \"{2}\"의 내용을 레지스트리에 씁니다."},
    {Text::repairNothingToWrite, "레지스트리에 이 내용이 이미 모두 있어 쓸 것이 없습니다."},
    {Text::repairUndoNotWritten, "수리 전 레지스트리 백업 파일을 만들지 못했습니다."},
    {Text::repairUndoFile, "수리 전 레지스트리 백업 파일 : {1}"},
    {Text::repairTakeBackUnchanged, "수리한 뒤에도 검사 결과가 같아 이번 수리에서 바꾼 것을 되돌립니다."},
    {Text::repairTakeBackWriteFailed, "쓰지 못한 값이 있어 이번 수리에서 바꾼 것을 되돌립니다."},
    {Text::repairKillBitRemovedByCheck, "검사 결과 {1} : 검사에서 Kill bit 키를 지웠습니다."},
    {Text::repairCheckAgain, "다시 검사합니다."},
    {Text::repairEndPassed, "***** 레지스트리를 수리하여 검사를 모두 통과했습니다."},
    {Text::repairEndNothingToRepair, "***** 검사를 모두 통과하여 수리할 것이 없습니다."},
    {Text::repairEndNoRepair, "***** 검사 결과 {1}는 레지스트리 수리로 고칠 수 없습니다. 위의 안내를 따르시기 바랍니다."},
    {Text::repairEndUnchanged, "***** 수리한 뒤에도 검사 결과가 {1}로 같아 수리를 멈췄습니다."},
    {Text::repairEndAlreadyRight,
     "***** 검사 결과 {1}의 레지스트리 등록은 이미 수리할 내용과 같아 아무것도 쓰지 않았습니다. 모듈이 설치되고 "
     "등록되어 있지만 만들 수 없으니 클라이언트를 다시 설치하시기 바랍니다."},
    {Text::repairEndPerUserRegistration,
     "***** 검사 결과 {1}의 등록에는 이 사용자만의 등록(HKEY_CURRENT_USER\\Software\\Classes)이 있어 컴퓨터 전체의 "
     "등록을 가리므로, 컴퓨터 전체의 등록을 고쳐도 소용이 없어 수리하지 않았습니다. 이 사용자로 표준 사용자 "
     "정리(/cleanup standard)를 실행한 뒤 다시 검사하시기 바랍니다."},
    {Text::repairEndUndoNotWritten, "***** 수리 전 레지스트리 백업 파일을 만들지 못하여 더 수리하지 않았습니다."},
    {Text::repairEndWriteFailed, "***** 레지스트리에 쓰지 못한 값이 있어 수리를 멈췄습니다."},
    {Text::repairEndTakenBack, "그 수리에서 바꾼 것은 되돌렸습니다."},
    {Text::repairEndNotAllTakenBack, "그 수리에서 바꾼 것을 모두 되돌리지는 못했습니다: 아래 백업 파일로 되돌리시기 바랍니다."},
    {Text::repairRestore, "이 파일을 레지스트리에 등록하면 수리 전 상태로 복원됩니다."},

    {Text::cleanupRegularConfirmation,
     "일반사용자용 Mendrel 모듈을 레지스트리에서 등록해제 하시겠습니까 ?\n"
     "관리자권한으로 실행되지 않으면 기능 수행이 안됩니다. 확인하세요!!"},
    {Text::cleanupRegularStart, "일반사용자용 CALYRA Web 7.0 모듈을 레지스트리에서 등록 해제를 시작합니다."},
    {Text::cleanupRegularEnd, "일반사용자용 CALYRA Web 7.0 모듈의 레지스트리 등록 해제를 완료하였습니다."},
    {Text::cleanupStandardConfirmation, "표준사용자용 Mendrel 모듈을 레지스트리에서 등록해제 하시겠습니까 ?"},
    {Text::cleanupStandardStart, "표준사용자용 CALYRA Web 7.0 모듈을 레지스트리에서 등록 해제를 시작합니다."},
    {Text::cleanupStandardEnd, "표준사용자용 CALYRA Web 7.0 모듈의 레지스트리 등록 해제를 완료하였습니다."},
    {Text::cleanupUndoNotWritten,
     "***** 정리 전 레지스트리 백업 파일을 만들지 못하여 레지스트리 정리를 시작하지 않았습니다."},
    {Text::cleanupNoKeys, "정리할 키가 없어 백업 파일을 만들지 않았습니다."},
    {Text::cleanupUndoFile, "정리 전 레지스트리 백업 파일 : {1}"},
    {Text::cleanupRestore, "이 파일을 레지스트리에 등록하면 정리 전 상태로 복원됩니다."},

    {Text::killBitUndoNotWritten, "삭제 전 레지스트리 백업 파일을 만들지 못하여 Kill bit 키를 지우지 않았습니다."},
    {Text::killBitRemoving, "해당 키를 삭제합니다."},
    {Text::killBitUndoFile, "삭제 전 레지스트리 백업 파일 : {1}"},
    {Text::killBitRestore, "이 파일을 레지스트리에 등록하면 삭제 전 상태로 복원됩니다."},
    // As the users know it, with no blank after the first full stop.
    {Text::killBitKeyStays, "{1} 키 삭제에 실패하였습니다.레지스트리 편집기에서 삭제하여 주시기 바랍니다."},

    // The session.
    {Text::noHostQuestion, "대상 호스트를 지정하지 않으면 테스트를 진행하지 않습니다. 계속하시겠습니까?"},
    {Text::registryBusy, "다른 실행이 레지스트리를 바꾸고 있습니다. 그 실행이 끝난 뒤에 다시 시도하세요. 바뀐 것은 없습니다."},
    {Text::allProcessesDone, "모든 검사 프로세스가 완료되었습니다."},
    {Text::noInstallFolder, "CALYRA Web 7.0 클라이언트의 설치 폴더를 찾을 수 없습니다."},
    {Text::replaceFileQuestion, "{1} 파일이 이미 있습니다. 바꾸시겠습니까?"},
    {Text::copyFailed, "보고서를 클립보드에 복사하지 못했습니다. 다른 프로그램이 클립보드를 쓰고 있다면 잠시 후 다시 시도하세요."},
    {Text::saveFailed, "보고서를 저장하지 못했습니다.\r\n\r\n파일 : {1}\r\n사유 : {2}"},
    {Text::elevatedRepairFolderNotMade, "레지스트리 수리의 파일을 둘 폴더 {1}를 만들지 못하여 레지스트리를 수리하지 않았습니다.\r\n사유 : {2}"},
    {Text::elevationDeclined, "관리자 권한을 허용하지 않아 레지스트리를 수리하지 않았습니다. 바뀐 것은 없습니다."},
    {Text::elevationDeniedByPolicy,
     "이 PC의 정책이 관리자 권한 요청을 자동으로 거부하여 레지스트리를 수리하지 않았습니다. 바뀐 것은 없습니다. "
     "관리자 계정으로 실행하거나 관리자에게 수리를 요청하시기 바랍니다."},
    {Text::elevationNotStarted, "레지스트리 수리를 관리자 권한으로 시작하지 못했습니다.\r\n사유 : {1}"},
    {Text::elevatedResultUnread, "레지스트리 수리의 결과를 읽지 못했습니다. 종료 코드 : {1}\r\n파일 : {2}\r\n사유 : {3}"},
    {Text::userCheckAfterRepair, "***** 관리자 권한의 수리가 끝났습니다. 이 프로그램을 실행한 사용자 {1}의 권한으로 다시 검사합니다."},
    {Text::userCheckPassed, "***** 이 사용자의 권한으로 다시 검사하여 모든 검사를 통과했습니다."},
    {Text::userCheckFailed,
     "***** 이 사용자의 권한으로 다시 검사한 결과는 검사 결과 {1}입니다. 관리자 권한의 수리는 이 사용자만의 "
     "등록(HKEY_CURRENT_USER)을 바꾸지 않습니다. 검사시작을 눌러 다시 검사하고 그 안내를 따르시기 바랍니다."},
    {Text::repairNeedsElevation, "***** 레지스트리 수리는 관리자 권한으로 실행해야 합니다. 아무것도 바꾸지 않았습니다."},
    {Text::workFolderNeedsElevation, "***** 작업 폴더(/workfolder)는 관리자 권한으로 준비해야 합니다. 아무것도 하지 않았습니다."},
    {Text::workFolderWasLink, "다른 곳을 가리키는 링크(junction)였습니다"},
    {Text::workFolderWasFile, "폴더가 아닌 파일이었습니다"},
    {Text::workFolderWasForeign, "SYSTEM이나 Administrators가 아닌 계정의 것이었습니다"},
    {Text::workFolderWasWritable, "다른 계정도 그 안에 쓸 수 있었습니다"},
    {Text::workFolderMovedAside,
     "작업 폴더 {1}는 {2}. 그 안의 파일을 믿을 수 없어 {3}로 옮기고 SYSTEM과 Administrators만 쓸 수 있는 폴더를 새로 "
     "만들었습니다."},
    {Text::workFolderNotReady, "***** 작업 폴더 {1}를 준비하지 못하여 아무것도 하지 않았습니다. 사유 : {2}"},
    {Text::workFolderNotReadyBecause, "***** 작업 폴더 {1}를 준비하지 못하여 아무것도 하지 않았습니다 ({2}). 사유 : {3}"},
    {Text::runBrokenOff, "***** 예기치 않은 오류로 검사가 중단되었습니다 : {1}"},
    {Text::checkTimedOut, "***** 제한 시간 {1}초가 지나 검사가 중단되었습니다."},
    {Text::repairTimedOut, "***** 제한 시간 {1}초가 지나 수리가 중단되었습니다."},
    {Text::runStuck, "***** 멈춘 호출에서 돌아오지 않아 보고서를 쓰지 못했습니다."},
    {Text::registryBusyTooLong, "***** 다른 실행이 레지스트리를 바꾸고 있어 {1}초를 기다렸지만 끝나지 않았습니다. 아무것도 바꾸지 않았습니다."},
    {Text::fleetNotJson, "JSON 문서가 아님"},
    {Text::fleetOtherTool, "다른 프로그램의 JSON"},
    {Text::fleetUnknownSchema, "알 수 없는 스키마 버전이나 종류"},
    {Text::fleetFieldsMissing, "필요한 필드가 없거나 형식이 다름"},
    {Text::fleetFileUnreadable, "파일을 읽을 수 없음"},
    {Text::fleetSourceUnreadable, "요약할 폴더나 파일을 읽지 못했습니다.\r\n\r\n경로 : {1}\r\n사유 : {2}"},

    {Text::filesInDocuments, "현재 폴더 {1}에는 파일을 둘 수 없어 사용자의 문서 폴더에 만듭니다 : {2}"},

    // The first line names the argument and what is wrong with it; the second says where the usage is.
    {Text::argUnknownCommand, "알 수 없는 명령: {1}"},
    {Text::argUnknownOption, "알 수 없는 옵션: {1}"},
    {Text::argUnexpected, "알 수 없는 인자: {1}"},
    {Text::argMissingValue, "{1} 뒤에 값이 없습니다"},
    {Text::argEmptyValue, "{1} 값이 비어 있습니다"},
    {Text::argGivenTwice, "{1} 옵션을 두 번 지정했습니다"},
    {Text::argTimeoutRange, "/timeout 값은 1~{1}초입니다: {2}"},
    {Text::argVerifyOnlyOutsideCheck, "/verifyonly 는 /check 에만 쓸 수 있습니다"},
    {Text::argUnknownCleanupKind, "알 수 없는 정리 종류: {1} (regular 또는 standard)"},
    {Text::argPageNeedsOut, "/summary 에는 /out 파일.html 이 필요합니다"},
    {Text::argSeeUsage, "사용법: MendrelDiag /?"},
    {Text::runEndedWith, "종료 코드 {1} : {2}"},
    {Text::runReportFile, "보고서 : {1}"},
    {Text::runDocumentFile, "JSON 문서 : {1}"},
    {Text::runPageFile, "페이지 : {1}"},

    {Text::programVersion, "MendrelDiag {1}"},
    // Without tabs or columns: a message box sets it in a proportional font and wraps long lines. The
    // program's version goes before it; the exit statuses follow, one a line.
    {Text::usage,
     "사용법: MendrelDiag [/check [호스트] [/verifyonly] [/out 파일] [/json 파일] [/timeout 초] [/workfolder 폴더]]\r\n"
     "        MendrelDiag /cleanup regular|standard [/out 파일] [/json 파일] [/timeout 초] [/workfolder 폴더]\r\n"
     "        MendrelDiag /repair [호스트] [/out 파일] [/json 파일] [/timeout 초] [/workfolder 폴더]\r\n"
     "        MendrelDiag /summary 폴더|파일... /out 파일.html\r\n"
     "        MendrelDiag /version\r\n"
     "\r\n"
     "인자 없이 실행하면 검사 창을 엽니다. 명령 프롬프트에서는 MendrelDiag.exe 옆의 MendrelDiag.com 이 실행이 끝날 "
     "때까지 기다렸다가 결과와 종료 코드(%ERRORLEVEL%)를 알려 줍니다.\r\n"
     "\r\n"
     "예:\r\n"
     "  MendrelDiag /check server.example.com\r\n"
     "  MendrelDiag /check /verifyonly /json 검사.json\r\n"
     "  MendrelDiag /cleanup standard\r\n"
     "  MendrelDiag /repair server.example.com (관리자 권한의 명령 프롬프트에서)\r\n"
     "\r\n"
     "/check : 창 없이 검사를 진행하고 보고서를 파일로 저장합니다. "
     "호스트를 지정하지 않으면 서버 테스트를 건너뜁니다. 결과에 따라 레지스트리 파일을 만들고, "
     "Kill bit 가 설정되어 있으면 백업 파일을 만든 뒤 그 키를 지웁니다.\r\n"
     "/verifyonly : /check 에서 PC를 바꾸지 않고 검사만 합니다. 레지스트리 파일을 만들지 않고 Kill bit 키도 "
     "지우지 않으며, /check 와 /repair 가 할 일을 보고서와 문서에 적습니다.\r\n"
     "/cleanup regular|standard : 창과 확인 없이 레지스트리 정리를 진행합니다. regular 는 모든 사용자용 "
     "설치(HKEY_LOCAL_MACHINE), standard 는 이 사용자용 설치(HKEY_CURRENT_USER)를 정리합니다. 정리 전 레지스트리 "
     "백업 파일을 보고서 파일과 같은 폴더에 만듭니다.\r\n"
     "/repair : 검사를 진행하고, 레지스트리 파일로 고칠 수 있는 결과이면 그 내용을 레지스트리에 직접 쓴 뒤 다시 "
     "검사합니다. 쓰기 전 레지스트리 백업 파일을 보고서 파일과 같은 폴더에 만듭니다. 관리자 권한의 명령 "
     "프롬프트에서 실행해야 합니다: 스스로 권한을 요청하지 않으며, 관리자 권한이 없으면 아무것도 바꾸지 않고 "
     "740 으로 끝납니다.\r\n"
     "/out 파일 : 보고서 파일입니다.\r\n"
     "/json 파일 : 같은 검사나 정리의 JSON 문서입니다. /out 없이 지정하면 보고서 대신 이 문서만 저장합니다.\r\n"
     "/timeout 초 : 검사, 수리, 정리의 제한 시간(1~86400초, 기본 600초)입니다. 검사와 수리는 "
     "시간이 지나면 그때까지의 보고서와 문서를 저장하고 끝냅니다. 정리는 다른 실행이 레지스트리를 바꾸는 동안에만 "
     "이 시간까지 기다리고, 시작한 뒤에는 끝까지 진행합니다.\r\n"
     "/workfolder 폴더 : 관리자나 SYSTEM으로 실행하는 배포 도구의 작업 폴더입니다(예: %ProgramData%\\MendrelDiag). "
     "링크이거나 다른 계정이 만들었거나 다른 계정도 쓸 수 있는 폴더는 옆으로 옮기고, SYSTEM과 Administrators만 쓸 수 "
     "있는 폴더를 새로 만들어 현재 폴더로 삼습니다. 파일 이름만 준 /out, /json 과 레지스트리 파일, 백업 파일이 "
     "그 안에 만들어집니다.\r\n"
     "/summary 폴더|파일... /out 파일.html : 여러 PC의 JSON 문서와 요약 줄 파일(폴더는 하위 폴더까지)을 읽어 PC별 "
     "마지막 실행을 모은 HTML 페이지 하나를 만듭니다. 읽지 못한 문서는 사유와 함께 페이지에 적습니다.\r\n"
     "/verifyonly, /out, /json, /timeout, /workfolder 는 순서에 상관없이 한 번씩 지정할 수 있습니다.\r\n"
     "/version : 프로그램의 버전을 표시합니다.\r\n"
     "/? : 이 도움말을 표시합니다.\r\n"
     "\r\n"
     "파일은 현재 폴더에 만듭니다: /out 없이 저장하는 보고서 MendrelDiag-<컴퓨터 이름>-<날짜-시각>.txt 와 "
     "레지스트리 파일, 그 옆의 백업 파일입니다. 현재 폴더가 시스템 폴더이거나 쓸 수 없는 폴더이면(예: 표준 "
     "사용자가 Program Files 안에서 실행할 때) 사용자의 문서 폴더에 만들고, 보고서에 그 경로를 적습니다. 지정한 "
     "/out 에 쓸 수 없으면 실패입니다.\r\n"
     "\r\n"
     "종료 코드 :\r\n"},
    {Text::exitRepairFileNotWritten, "레지스트리 파일 생성 실패"},
    {Text::exitReportNotWritten, "보고서 저장 실패"},
    {Text::exitRowsNotRemoved, "정리하지 못한 레지스트리 키 있음"},
    {Text::exitUndoFileNotWritten, "백업 파일 생성 실패로 레지스트리 정리나 수리를 하지 않음"},
    {Text::exitRepairWriteFailed, "레지스트리 수리나 그 되돌리기 중 쓰지 못한 키나 값 있음"},
    {Text::exitRegistryBusy, "다른 실행이 레지스트리를 바꾸고 있어 아무것도 하지 않음"},
    {Text::exitRegistryAlreadyRight, "레지스트리 등록은 이미 올바름: 모듈을 만들 수 없어 클라이언트 재설치 필요"},
    {Text::exitPerUserRegistration,
     "사용자만의 등록이 컴퓨터 전체의 등록을 가려 수리하지 않음: 그 사용자로 /cleanup standard 필요"},
    {Text::exitWorkFolderNotReady, "작업 폴더(/workfolder)를 안전하게 준비하지 못해 아무것도 하지 않음"},
    {Text::exitSummarySourceUnreadable, "요약(/summary)할 폴더나 파일이 없거나 읽을 수 없음"},
    {Text::exitElevationRequired, "관리자 권한이 없어 레지스트리를 수리하거나 작업 폴더를 준비하지 않음"},
    {Text::exitRunBrokenOff, "예기치 않은 오류로 검사 중단"},
    {Text::exitTimedOut, "제한 시간 초과로 검사나 수리 중단(정리는 시작하면 끝까지 진행)"},
    {Text::exitBadArguments, "잘못된 인자"},

    // The dialog.
    {Text::unexpectedFailure,
     "예기치 않은 오류로 작업을 마치지 못했습니다. 다시 시도하거나 프로그램을 다시 시작하세요.\r\n\r\n{1}"},
    // The save dialog's file types.
    {Text::saveTextFiles, "텍스트 파일 (*.txt)"},
    {Text::saveJsonDocuments, "JSON 문서 (*.json)"},
    {Text::saveAllFiles, "모든 파일 (*.*)"},
};

constexpr bool InIdOrder() {
  for (std::size_t i = 0; i < std::size(kTexts); ++i) {
    if (kTexts[i].id != static_cast<Text>(i)) return false;
  }
  return std::size(kTexts) == static_cast<std::size_t>(Text::count);
}
static_assert(InIdOrder(), "one row per text, in the order of the ids");

}  // namespace

std::string Say(Text id, std::initializer_list<std::string_view> args) {
  const std::string_view text = kTexts[static_cast<std::size_t>(id)].korean;
  std::string said;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool placeholder = i + 2 < text.size() && text[i] == '{' && text[i + 1] >= '1' && text[i + 1] <= '9' &&
                             text[i + 2] == '}';
    if (placeholder && static_cast<std::size_t>(text[i + 1] - '0') <= args.size()) {
      said.append(args.begin()[text[i + 1] - '1']);
      i += 2;
    } else {
      said.push_back(text[i]);
    }
  }
  return said;
}
