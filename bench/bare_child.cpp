// The creations' child in the smallest process that can make them: the child's own loop, without
// the rest of the program, so that its start is the platform's price of a process that creates
// objects. Answers as the child does, over the pipe its last argument names, until the pipe closes.
#include "platform/win32/win32_com.h"

int main() { return platform::win32::ServeObjectCreations(); }
