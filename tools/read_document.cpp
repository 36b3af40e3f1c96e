// Reads a JSON document of MendrelDiag back through the document model and writes it out again:
// the end-to-end scenarios show that each document the program writes reads as what it is.
//
//   read_document FILE
//
// Exit 0: the document reads and writes out byte for byte as the file; 1: it does not, and why
// goes to the standard error; 2: the file could not be read.
#include <fstream>
#include <iostream>
#include <sstream>

#include "session/run_document.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: read_document FILE\n";
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  if (!file) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 2;
  }
  const RunDocumentReading reading = ReadRunDocument(bytes.str());
  if (!reading.document) {
    std::cerr << argv[1] << ": " << reading.error << "\n";
    return 1;
  }
  if (RunDocumentBytes(*reading.document) != bytes.str()) {
    std::cerr << argv[1] << ": reads, but writes out other bytes\n";
    return 1;
  }
  return 0;
}
