// The Wine tests' entry, which is also the child that the COM adapter starts for its test creations:
// the adapter starts its own program, as MendrelDiag.exe's entry routes it.
#include <gmock/gmock.h>

#include <string_view>

#include "platform/com.h"
#include "platform/win32/win32_com.h"

int main(int argc, char** argv) {
  if (argc == 3 && argv[1] == platform::kCreateObjectsArgument) return platform::win32::ServeObjectCreations();
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
