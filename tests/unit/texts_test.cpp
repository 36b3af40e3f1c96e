#include "report/texts.h"

#include <gtest/gtest.h>

// Arguments go where their numbers stand, in any order of use; what only looks like a placeholder
// stays as written, and so does one that has no argument.
TEST(Texts, FillEachNumberedPlaceWithItsArgument) {
  EXPECT_EQ(Say(Text::repairWrites, {"5 (프로토콜 모듈 등록 오류)", "VeltoraWebCore_CLSID.reg"}),
            "검사 결과 5 (프로토콜 모듈 등록 오류) : 레지스트리 파일 \"VeltoraWebCore_CLSID.reg\"의 내용을 레지스트리에 "
            "씁니다.");
  EXPECT_EQ(Say(Text::undoFailedFile, {R"(C:\{1}\a.reg)"}), R"(파일 : C:\{1}\a.reg)");
  EXPECT_EQ(Say(Text::undoFailedValue), "값 : {1}번째 값");
  EXPECT_EQ(Say(Text::repairCheckAgain, {"unused"}), "다시 검사합니다.");
}
